// The raw ".mvi" image files: the written layout, each kind of file read back, the mismatch
// patterns, and failures that leave the image or the disk unchanged.
#include "RawImageFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "HostileFiles.h"
#include "MutationFuzz.h"
#include "TempDataFolder.h"

namespace vistrel {
namespace {

// Appends the value's bytes in the host's byte order.
template <class T>
void Put(std::string& bytes, T value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// memcpy lets a value be read at any offset, such as the double at 12, which is not 8-aligned.
template <class T>
T At(const std::string& bytes, std::size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Byte i is (i * 13 + seed) mod 251, so every byte is 0 to 250; e.g. i = 20 and seed 1 give 261
// mod 251 = 10, and different seeds give different images of one size.
std::string Pixels(std::size_t count, int seed) {
  std::string pixels(count, '\0');
  for (std::size_t i = 0; i < count; ++i) pixels[i] = static_cast<char>((i * 13 + seed) % 251);
  return pixels;
}

// The 28-byte header starting with 1002: three int32 (1002, width, height) and two doubles, 4 + 4
// + 4 + 8 + 8 = 28.
std::string Header1002(std::int32_t widthPix, std::int32_t heightPix) {
  std::string bytes;
  Put<std::int32_t>(bytes, 1002);
  Put<std::int32_t>(bytes, widthPix);
  Put<std::int32_t>(bytes, heightPix);
  Put<double>(bytes, 77.6);
  Put<double>(bytes, 77.5);
  return bytes;
}

// The 12-byte header starting with 1001: the same three int32 without the doubles.
std::string Header1001(std::int32_t widthPix, std::int32_t heightPix) {
  std::string bytes;
  Put<std::int32_t>(bytes, 1001);
  Put<std::int32_t>(bytes, widthPix);
  Put<std::int32_t>(bytes, heightPix);
  return bytes;
}

// Byte i is i mod 256, what the reader fills the image with when a 1002 file's size differs from
// the image's.
std::string Ramp(std::size_t count) {
  std::string ramp(count, '\0');
  for (std::size_t i = 0; i < count; ++i) ramp[i] = static_cast<char>(i % 256);
  return ramp;
}

class RawImageFileTest : public ::testing::Test {
 protected:
  test::TempDataFolder folder_;
};

TEST_F(RawImageFileTest, A640x480ImageIsWrittenAsA307228ByteFileWithItsHeader) {
  const std::string pixels = Pixels(640 * 480, 1);
  const auto file = folder_ / "image.mvi";
  ASSERT_TRUE(WriteRawImageFile(file, reinterpret_cast<const std::uint8_t*>(pixels.data()), 640,
                                480, {77.57575757, 77.6}));
  const std::string bytes = test::ReadFileBytes(file);
  // 307228 = 28 header bytes + 640 * 480 = 307200 pixel bytes; the doubles at 12 and 20 are the
  // resolution passed to the write.
  ASSERT_EQ(bytes.size(), 307'228u);
  EXPECT_EQ(At<std::int32_t>(bytes, 0), 1002);
  EXPECT_EQ(At<std::int32_t>(bytes, 4), 640);
  EXPECT_EQ(At<std::int32_t>(bytes, 8), 480);
  EXPECT_EQ(At<double>(bytes, 12), 77.57575757);
  EXPECT_EQ(At<double>(bytes, 20), 77.6);
  EXPECT_EQ(bytes.substr(28), pixels);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1);
}

TEST_F(RawImageFileTest, EachKindOfFileReadsAsItsHeaderSays) {
  constexpr std::int32_t kWidth = 64;
  constexpr std::int32_t kHeight = 48;
  constexpr std::size_t kPixels = kWidth * kHeight;
  const std::string pixels = Pixels(kPixels, 5);
  const std::string unchanged(kPixels, '\x42');
  struct Case {
    const char* name;
    std::string content;
    RawImageRead result;
    std::string image;
  };
  // A header of the image's size, or a headerless file at least the image's size, reads; a header
  // of another size gives a mismatch with the ramp (1002) or black (1001); too few pixel bytes, a
  // header cut to 20 of its 28 bytes, a headerless file one byte short or an empty file fail.
  const Case cases[] = {
      {"1002 of the image size", Header1002(kWidth, kHeight) + pixels, RawImageRead::kRead, pixels},
      {"1001 of the image size", Header1001(kWidth, kHeight) + pixels, RawImageRead::kRead, pixels},
      {"headerless, exactly the image", pixels, RawImageRead::kRead, pixels},
      {"headerless, longer than the image", pixels + "tail", RawImageRead::kRead, pixels},
      {"1002 of another size gives the ramp", Header1002(32, 24) + Pixels(32 * 24, 2),
       RawImageRead::kSizeMismatch, Ramp(kPixels)},
      {"1001 of another size gives black", Header1001(32, 24) + Pixels(32 * 24, 2),
       RawImageRead::kSizeMismatch, std::string(kPixels, '\0')},
      {"1002 with too few pixels", Header1002(kWidth, kHeight) + pixels.substr(1),
       RawImageRead::kFailed, unchanged},
      {"1002 with its header cut", Header1002(kWidth, kHeight).substr(0, 20), RawImageRead::kFailed,
       unchanged},
      {"headerless, too short", pixels.substr(0, kPixels - 1), RawImageRead::kFailed, unchanged},
      {"empty", "", RawImageRead::kFailed, unchanged},
  };
  for (const Case& c : cases) {
    const auto file = folder_ / "case.mvi";
    test::WriteFileBytes(file, c.content);
    // Refilled with 0x42 for each case, so a failed read can be shown to leave it untouched.
    std::string image = unchanged;
    EXPECT_EQ(
        ReadRawImageFile(reinterpret_cast<std::uint8_t*>(image.data()), kWidth, kHeight, file),
        c.result)
        << c.name;
    EXPECT_EQ(image, c.image) << c.name;
  }
}

TEST_F(RawImageFileTest, A640x480FileReadWhileTheImageIs1280x960ShowsTheRamp) {
  const std::string pixels = Pixels(640 * 480, 3);
  const auto file = folder_ / "small.mvi";
  ASSERT_TRUE(
      WriteRawImageFile(file, reinterpret_cast<const std::uint8_t*>(pixels.data()), 640, 480, {}));
  std::string image(1280 * 960, '\x42');
  EXPECT_EQ(ReadRawImageFile(reinterpret_cast<std::uint8_t*>(image.data()), 1280, 960, file),
            RawImageRead::kSizeMismatch);
  // The whole 1280 x 960 image, 1228800 bytes, becomes the ramp, not only the part a 640 x 480
  // file would cover.
  EXPECT_EQ(image, Ramp(1280 * 960));
}

TEST_F(RawImageFileTest, FilesThatCannotBeOpenedOrCreatedChangeNothing) {
  std::string image(16, '\x42');
  std::filesystem::create_directory(folder_ / "folder.mvi");
  // Reads of a missing file and of a folder both fail without touching the image.
  for (const auto& file : {folder_ / "missing.mvi", folder_ / "folder.mvi"}) {
    EXPECT_EQ(ReadRawImageFile(reinterpret_cast<std::uint8_t*>(image.data()), 4, 4, file),
              RawImageRead::kFailed)
        << file;
    EXPECT_EQ(image, std::string(16, '\x42')) << file;
  }

  test::WriteFileBytes(folder_ / "plain", "a file where a folder is expected");
  const auto pixels = reinterpret_cast<const std::uint8_t*>(image.data());
  // A write under a plain file, or onto a folder's name, fails and leaves the folder as it was.
  EXPECT_FALSE(WriteRawImageFile(folder_ / "plain" / "image.mvi", pixels, 4, 4, {}));
  EXPECT_FALSE(WriteRawImageFile(folder_ / "folder.mvi", pixels, 4, 4, {}));
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "folder.mvi"));
  // Two entries remain, folder.mvi and plain: the failed writes left nothing of their own.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 2)
      << "no partial file is left";
}

TEST_F(RawImageFileTest, AnImageFileThatIsNoRegularFileIsRefusedAtOnceAndChangesNothing) {
  // The paths are made in the temp folder from "image" and ".mvi", with a size one byte over
  // kMaxRawImageFileBytes.
  const auto paths = platform::testing::MakeHostilePaths(folder_.path(), "image", ".mvi",
                                                         kMaxRawImageFileBytes + 1);
  for (const platform::testing::HostilePath& hostile : paths) {
    std::string image(16, '\x42');
    RawImageRead read = RawImageRead::kRead;
    // Each read must return within 5 seconds, fail, and leave the 16 bytes as they were.
    ASSERT_TRUE(platform::testing::ReturnsWithin(
        [&] {
          read =
              ReadRawImageFile(reinterpret_cast<std::uint8_t*>(image.data()), 4, 4, hostile.path);
        },
        std::chrono::seconds(5), std::string("reading an image that is a ") + hostile.what));
    EXPECT_EQ(read, RawImageRead::kFailed) << hostile.what;
    EXPECT_EQ(image, std::string(16, '\x42')) << hostile.what;
  }
}

TEST_F(RawImageFileTest, AnythingButARegularFileAtTheUnfinishedFilesNameFailsTheWriteAtOnce) {
  using platform::testing::HostileKind;
  const std::string image(16, '\x42');
  const auto pixels = reinterpret_cast<const std::uint8_t*>(image.data());
  const auto file = folder_ / "image.mvi";
  ASSERT_TRUE(WriteRawImageFile(file, pixels, 4, 4, {}));
  const std::string before = test::ReadFileBytes(file);
  std::filesystem::path unfinished = file;
  // The image's name plus ".writing" and the process id is where the writer's unfinished file
  // goes; anything other than a regular file there must make the write fail at once and keep the
  // earlier file.
  unfinished += ".writing" + std::to_string(::getpid());
  for (const HostileKind kind :
       {HostileKind::Fifo, HostileKind::Folder, HostileKind::Device, HostileKind::DanglingLink}) {
    // Made anew for each kind and removed after it, so each kind is tried alone.
    platform::testing::MakeHostilePath(kind, unfinished, 0);
    bool written = true;
    ASSERT_TRUE(platform::testing::ReturnsWithin(
        [&] { written = WriteRawImageFile(file, pixels, 2, 8, {}); }, std::chrono::seconds(5),
        "writing an image with something at its unfinished file's name"));
    EXPECT_FALSE(written) << static_cast<int>(kind);
    EXPECT_EQ(test::ReadFileBytes(file), before) << static_cast<int>(kind);
    std::filesystem::remove(unfinished);
  }
  // Once the name is clear the same write succeeds; 2 x 8 holds the same 16 bytes as 4 x 4, so
  // only the header's new size makes the file differ from before.
  EXPECT_TRUE(WriteRawImageFile(file, pixels, 2, 8, {}));
  EXPECT_NE(test::ReadFileBytes(file), before);
}

TEST_F(RawImageFileTest, FuzzedFilesReadAsOneOfTheThreeOutcomesAndNeverPastTheImage) {
  const std::filesystem::path file = folder_ / "fuzzed.mvi";
  // The seeds are an 8 x 4 image with each kind of header and a headerless one of 40 bytes; up to
  // 20000 mutated inputs of at most 256 bytes are read.
  const std::vector<std::string> seeds = {Header1002(8, 4) + Pixels(32, 1),
                                          Header1001(8, 4) + Pixels(32, 2), Pixels(40, 3)};
  const std::string found = platform::testing::RunMutationFuzz(
      seeds,
      [&](std::string_view input) {
        test::WriteFileBytes(file, std::string(input));
        // An exact-size buffer, so that a write past it is caught by AddressSanitizer.
        std::vector<std::uint8_t> image(32, 0x42);
        const RawImageRead read = ReadRawImageFile(image.data(), 8, 4, file);
        // Any outcome is allowed, but a failed read must leave all 32 bytes at 0x42; the returned
        // text names the problem and empty means none.
        if (read == RawImageRead::kFailed && image != std::vector<std::uint8_t>(32, 0x42)) {
          return "a failed read changed the image";
        }
        return "";
      },
      {.maxInputs = 20'000, .maxBytes = 256});
  // found stays empty when no input showed a problem.
  EXPECT_EQ(found, "");
}

}  // namespace
}  // namespace vistrel
