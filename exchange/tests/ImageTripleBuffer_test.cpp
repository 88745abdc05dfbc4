// The shared block's triple buffer of images: which slot each image goes to, how header and
// pixels are stored and taken, which images fit, and a writer and a reader running at once.
#include "ImageTripleBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "ReversedCopy.h"

namespace {

class ImageTripleBufferTest : public ::testing::Test {
 protected:
  int write(double time, std::vector<std::uint8_t> pixels = {1, 2, 3, 4}, bool copy = true) {
    ImageDataEx image{};
    image.Time = time;
    image.Width = 2;
    image.Height = static_cast<std::int32_t>(pixels.size() / 2);
    image.Pixels = pixels.data();
    image.GazePoint = {17, 19};
    return publishImage(*block, image, copy);
  }

  std::vector<std::uint8_t> slotPixels(int slot, std::size_t count = 4) {
    return {block->pixelSlots[slot], block->pixelSlots[slot] + count};
  }

  std::unique_ptr<SharedBlock> block = std::make_unique<SharedBlock>();
};

TEST_F(ImageTripleBufferTest, WritesWithoutAReaderAlternatePastTheReadSlot) {
  EXPECT_EQ(write(1), 1);
  EXPECT_EQ(write(2), 2);
  EXPECT_EQ(write(3), 1) << "slot 0 is the read slot of a new block";
  EXPECT_EQ(block->imageLatestSlot, 1);
  EXPECT_EQ(slotPixels(0), std::vector<std::uint8_t>(4, 0));
}

TEST_F(ImageTripleBufferTest, AReadersSlotIsNeitherTheNextNorEverWrittenUntilItReadsAgain) {
  write(1);
  ImageDataEx taken{};
  ASSERT_EQ(takeNewestImage(*block, &taken, sizeof taken), 1);
  EXPECT_EQ(write(2), 2);
  EXPECT_EQ(write(3), 0);
  EXPECT_EQ(write(4), 2);
  EXPECT_EQ(taken.Time, 1.0);
  ImageDataEx newest{};
  EXPECT_EQ(takeNewestImage(*block, &newest, sizeof newest), 2);
  EXPECT_EQ(newest.Time, 4.0);
}

TEST_F(ImageTripleBufferTest, PixelsAreTurnedOnlyWhileCopyingIsAsked) {
  const int turned = write(1, {1, 2, 3, 4, 5, 6}, /*copy=*/true);
  EXPECT_EQ(slotPixels(turned, 7), (std::vector<std::uint8_t>{6, 5, 4, 3, 2, 1, 0}));
  const int kept = write(2, {9, 9, 9, 9}, /*copy=*/false);
  EXPECT_EQ(slotPixels(kept), std::vector<std::uint8_t>(4, 0));

  ImageDataEx noPixels{};
  noPixels.Width = 2;
  noPixels.Height = 2;
  publishImage(*block, noPixels, /*copy=*/true);  // a null pointer copies nothing
}

// Images are copied many pixels at a time: lengths around those block sizes, and a camera
// frame, must give exactly the pixel-by-pixel turn (pixel i := source pixel count - 1 - i),
// with every copy this processor can run and with the one the image exchange chose.
TEST_F(ImageTripleBufferTest, EveryImageSizeIsStoredTurnedPixelForPixel) {
  std::vector<std::pair<const char*, CopyReversed>> copies = {{"SSE2", copyReversedSse2}};
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("avx2")) copies.emplace_back("AVX2", copyReversedAvx2);
#endif
  const struct {
    std::int32_t width;
    std::int32_t height;
  } sizes[] = {{1, 1},  {15, 3},  {16, 2},  {17, 5},  {31, 4},  {32, 1},    {33, 7},
               {63, 3}, {127, 1}, {128, 1}, {129, 1}, {161, 1}, {1280, 960}};
  for (const auto& size : sizes) {
    const std::size_t count = static_cast<std::size_t>(size.width) * size.height;
    std::vector<std::uint8_t> pixels(count);
    for (std::size_t i = 0; i < count; ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    const std::vector<std::uint8_t> turned(pixels.rbegin(), pixels.rend());
    for (const auto& [name, copy] : copies) {
      std::vector<std::uint8_t> out(count + 1, 0xEE);
      copy(pixels.data(), count, out.data());
      EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + count), turned)
          << name << ", " << size.width << " x " << size.height;
      EXPECT_EQ(out[count], 0xEE) << name << " wrote past the end";
    }
    ImageDataEx image{};
    image.Width = size.width;
    image.Height = size.height;
    image.Pixels = pixels.data();
    const int slot = publishImage(*block, image, /*copy=*/true);
    EXPECT_EQ(slotPixels(slot, count), turned) << size.width << " x " << size.height;
  }
}

TEST_F(ImageTripleBufferTest, TheHeaderTravelsWholeWithThePointerIntoTheReadersView) {
  write(5);
  const std::uint8_t* storedPointer = block->imageHeaders[1] + offsetof(ImageDataEx, Pixels);
  EXPECT_EQ(std::vector<std::uint8_t>(storedPointer, storedPointer + 8),
            std::vector<std::uint8_t>(8, 0));

  ImageDataEx full{};
  takeNewestImage(*block, &full, sizeof full);
  EXPECT_EQ(full.Time, 5.0);
  EXPECT_EQ(full.GazePoint, (LPoint{17, 19}));
  EXPECT_EQ(full.Pixels, block->pixelSlots[1]);

  // The short header gets its 168 bytes and not one more.
  struct {
    ImageData header;
    std::uint8_t guard[16];
  } shortRead;
  std::memset(&shortRead, 0xEE, sizeof shortRead);
  takeNewestImage(*block, &shortRead.header, sizeof shortRead.header);
  EXPECT_EQ(shortRead.header.Pixels, block->pixelSlots[1]);
  EXPECT_EQ(shortRead.header.Width, 2);
  EXPECT_EQ(std::vector<std::uint8_t>(shortRead.guard, shortRead.guard + 16),
            std::vector<std::uint8_t>(16, 0xEE));
}

TEST_F(ImageTripleBufferTest, OnlyImagesWithASizeThatFitsASlotAreAccepted) {
  struct Case {
    std::int32_t width;
    std::int32_t height;
    bool fits;
  };
  const Case cases[] = {
      {1, 1, true},          {2500, 2500, true},
      {6'250'000, 1, true},  {2501, 2500, false},
      {0, 4, false},         {4, 0, false},
      {-2, -2, false},       {-4, 4, false},
      {65536, 65536, false}, {INT32_MAX, INT32_MAX, false},
  };
  for (const Case& c : cases) {
    ImageDataEx image{};
    image.Width = c.width;
    image.Height = c.height;
    EXPECT_EQ(imageFits(image), c.fits) << c.width << " x " << c.height;
  }
}

// Another process may write a header into the block directly: a size that does not fit a slot
// would send the reader past its pixels, so such a header is not handed out.
TEST_F(ImageTripleBufferTest, AHeaderWhoseSizeDoesNotFitASlotIsNotTaken) {
  const std::pair<std::int32_t, std::int32_t> sizes[] = {
      {0, 4}, {4, -1}, {3000, 3000}, {INT32_MAX, INT32_MAX}, {INT32_MIN, -1}};
  for (const auto& [width, height] : sizes) {
    const int slot = write(1);
    ImageDataEx hostile{};
    std::memcpy(&hostile, block->imageHeaders[slot], sizeof hostile);
    hostile.Width = width;
    hostile.Height = height;
    std::memcpy(block->imageHeaders[slot], &hostile, sizeof hostile);
    ImageDataEx taken{};
    taken.Time = 5;
    EXPECT_FALSE(takeNewestImage(*block, &taken, sizeof taken)) << width << " x " << height;
    EXPECT_EQ(taken.Pixels, nullptr) << width << " x " << height;
    EXPECT_EQ(taken.Time, 0) << width << " x " << height;
  }
  write(2);
  ImageData taken{};
  EXPECT_TRUE(takeNewestImage(*block, &taken, sizeof taken)) << "the next whole image is taken";
  EXPECT_EQ(taken.Width, 2);
}

TEST_F(ImageTripleBufferTest, SlotIndicesOutOfRangeInTheBlockAreBroughtBackIntoIt) {
  block->imageWriteSlot = 7;
  block->imageReadSlot = -1;
  block->imageLatestSlot = 1000;
  const int slot = write(1);
  EXPECT_GE(slot, 0);
  EXPECT_LT(slot, 3);
  ImageDataEx taken{};
  EXPECT_EQ(takeNewestImage(*block, &taken, sizeof taken), slot);
  EXPECT_EQ(taken.Time, 1.0);
}

// A writer that never stops and a reader that checks, after each take, that the pixels it holds
// are still those of the image it took: every pixel of image n is n mod 256.
TEST_F(ImageTripleBufferTest, AWriterRunningFlatOutNeverTouchesThePixelsAReaderHolds) {
  constexpr int kPixels = 4096;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    std::vector<std::uint8_t> pixels(kPixels);
    for (int n = 1; !done.load(); ++n) {
      std::memset(pixels.data(), n & 0xFF, pixels.size());
      ImageDataEx image{};
      image.Time = n;
      image.Width = 64;
      image.Height = kPixels / 64;
      image.Pixels = pixels.data();
      publishImage(*block, image, true);
    }
  });
  int mismatches = 0;
  int taken = 0;
  // At least 300 ms and 100 images taken: on busy cores the writer may publish nothing for a
  // while; the deadline only ends a writer that never publishes.
  constexpr int kEnoughTaken = 100;
  const auto start = std::chrono::steady_clock::now();
  const auto watched = start + std::chrono::milliseconds(300);
  const auto deadline = start + std::chrono::seconds(30);
  for (auto now = start; (now < watched || taken < kEnoughTaken) && now < deadline;
       now = std::chrono::steady_clock::now()) {
    ImageData image{};
    takeNewestImage(*block, &image, sizeof image);
    if (image.Time == 0) continue;
    ++taken;
    const auto expected = static_cast<std::uint8_t>(static_cast<int>(image.Time) & 0xFF);
    for (int pass = 0; pass < 3; ++pass) {
      for (int i = 0; i < kPixels; i += 97) mismatches += image.Pixels[i] != expected;
    }
  }
  done = true;
  writer.join();
  EXPECT_GE(taken, kEnoughTaken) << "waited 30 s for the writer's images";
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
