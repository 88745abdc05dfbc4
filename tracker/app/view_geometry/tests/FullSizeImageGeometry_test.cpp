// The full-size image window's placement, first click, sample point, digit keys and file names.
#include "FullSizeImageGeometry.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

// PixelRect here reads left, top, width, height. A 1280 x 1024 image on a 1024 x 768 screen scales
// by 768 / 1024 = 0.75 to 960 x 768, and (1024 - 960) / 2 = 32 centres it across.
TEST(FullSizeImagePlaceTest, TheImageOpensAtItsOwnSizeOrScaledDownToTheScreen) {
  struct Case {
    const char* name;
    std::int32_t imageW, imageH, screenW, screenH;
    PixelRect place;
  };
  const Case cases[] = {
      {"too tall: full height, centred across", 1280, 1024, 1024, 768, {32, 0, 960, 768}},
      {"too wide: full width, centred down", 2048, 512, 1024, 768, {0, 256, 1024, 256}},
      {"fits: own size, centred", 640, 480, 1024, 768, {192, 144, 640, 480}},
      {"exactly the screen", 1024, 768, 1024, 768, {0, 0, 1024, 768}},
      {"same aspect, larger", 2048, 1536, 1024, 768, {0, 0, 1024, 768}},
      {"no image", 0, 480, 1024, 768, {}},
  };
  // An image with a zero side gives the default, all-zero rect, as the last case expects.
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceFullSizeImage(c.imageW, c.imageH, c.screenW, c.screenH), c.place) << c.name;
  }
}

// The click is in window pixels and scales by the image-to-window ratio, 1280 / 960 = 4/3. The
// image then shifts so that point sits at the screen's middle, and the shift is clamped between 0
// and screen minus image (1024 - 1280 = -256).
TEST(FullSizeImagePlaceTest, TheFirstClickShowsTheImageOneToOneAroundThePointKeptOnTheScreen) {
  // A 1280 x 1024 image on a 1024 x 768 screen, shown at 960 x 768.
  struct Case {
    const char* name;
    std::int32_t x, y;
    PixelRect place;
  };
  const Case cases[] = {
      // The image's right and bottom edges stop at the screen's.
      {"near the right edge, low", 955, 760, {-256, -256, 1280, 1024}},
      {"near the left edge, high", 3, 2, {0, 0, 1280, 1024}},
      // Image point (640, 512) goes to the screen's middle (512, 384).
      {"centre", 480, 384, {-128, -128, 1280, 1024}},
  };
  for (const Case& c : cases) {
    // The arguments are the click's x and y, the shown width and height, the image's width and
    // height, then the screen's width and height.
    const auto place = PlaceAfterFirstClick(c.x, c.y, 960, 768, 1280, 1024, 1024, 768);
    ASSERT_TRUE(place.has_value()) << c.name;
    EXPECT_EQ(*place, c.place) << c.name << ": " << place->leftPix << "," << place->topPix;
  }
  // Wider than the screen only: the height fits the window and stays centred.
  const auto wide = PlaceAfterFirstClick(1000, 100, 1024, 256, 2048, 512, 1024, 768);
  ASSERT_TRUE(wide.has_value());
  // Click x 1000 times 2048 / 1024 = 2000 would put left at 512 - 2000 = -1488, which clamps to
  // 1024 - 2048 = -1024. The 512 rows fit, so top is (768 - 512) / 2 = 128.
  EXPECT_EQ(*wide, (PixelRect{-1024, 128, 2048, 512}));
  // An image that fits the screen: the first click closes the window.
  EXPECT_FALSE(PlaceAfterFirstClick(10, 10, 640, 480, 640, 480, 1024, 768).has_value());
}

// Each arrow moves 2 pixels, with left and right reversed on x, and the result stays within 10 and
// size minus 10 (630 and 470 for 640 x 480). So 629 + 2 clamps to 630 and 11 - 2 clamps to 10.
TEST(FullSizeImageKeysTest, ArrowsMoveTheSamplePointMirroredAndNeverWithinTenPixelsOfTheBorder) {
  struct Case {
    const char* name;
    SamplePoint from;
    FullSizeKey key;
    SamplePoint to;
  };
  const Case cases[] = {
      {"left adds to x (mirrored image)", {100, 100}, FullSizeKey::kLeft, {102, 100}},
      {"right", {100, 100}, FullSizeKey::kRight, {98, 100}},
      {"up", {100, 100}, FullSizeKey::kUp, {100, 98}},
      {"down", {100, 100}, FullSizeKey::kDown, {100, 102}},
      {"left at the far edge", {629, 100}, FullSizeKey::kLeft, {630, 100}},
      {"right at the near edge", {11, 100}, FullSizeKey::kRight, {10, 100}},
      {"up at the top", {100, 10}, FullSizeKey::kUp, {100, 10}},
      {"down at the bottom", {100, 470}, FullSizeKey::kDown, {100, 470}},
      {"another key clamps a point left from a larger image",
       {900, 700},
       FullSizeKey::kEnter,
       {630, 470}},
  };
  for (const Case& c : cases) {
    // Enter does not move the point, yet the result is still clamped to the border range.
    const SamplePoint to = MoveSamplePoint(c.from, c.key, 640, 480);
    EXPECT_EQ(to, c.to) << c.name << ": " << to.x << "," << to.y;
  }
}

// '/' sits just below '0' in ASCII, so it and '0' test the lower bound of the range; each accepted
// digit becomes its own value as a double.
TEST(FullSizeImageKeysTest, OnlyTheDigitsOneToNineSetTheDeviceDisplayScale) {
  EXPECT_FALSE(DeviceScaleForDigit('0').has_value());  // a downsample factor of 0 is no image
  EXPECT_EQ(DeviceScaleForDigit('1'), 1.0);
  EXPECT_EQ(DeviceScaleForDigit('5'), 5.0);
  EXPECT_EQ(DeviceScaleForDigit('9'), 9.0);
  EXPECT_FALSE(DeviceScaleForDigit('a').has_value());
  EXPECT_FALSE(DeviceScaleForDigit('/').has_value());
}

// std::tm counts years from 1900 and months from 0, so the name reads yy-mm-dd-hh-mm-ss with the
// month plus one: 2026, month 0, day 2 gives 26-01-02.
TEST(FullSizeImageSaveTest, ImagesGoToTheDataFolderNamedByTheSecond) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 3;
  t.tm_min = 4;
  t.tm_sec = 5;
  const std::filesystem::path folder = SavedImagesFolder("/data/Morvane/Vistrel");
  EXPECT_EQ(folder, std::filesystem::path("/data/Morvane/Vistrel/Vistrel_Images"));
  // The extension is passed with its dot and appended as given.
  EXPECT_EQ(SavedImageFile(folder, t, ".tif"), folder / "26-01-02-03-04-05.tif");
  EXPECT_EQ(SavedImageFile(folder, t, ".mvi"), folder / "26-01-02-03-04-05.mvi");
}

}  // namespace
}  // namespace vistrel
