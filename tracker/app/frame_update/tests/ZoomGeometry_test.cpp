// Tests of the magnifier's geometry: its sizes, its placement at the four screen edges, and the
// way back from a magnified pixel to the screen pixel painted there.
#include "ZoomGeometry.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

// The exchange library's display: 285 mm wide; the X screen of the tests.
const DisplayMetrics kDisplay{1280, 1024, 285.0, 215.0};

TEST(ZoomGeometryTest, TheAreaAndItsCopyFitSideBySide) {
  EXPECT_DOUBLE_EQ(MagnifierSourceWidthMm({1280, 1024, 300.0, 215.0}, 2), 58.0);
  // 55 mm at 1280 / 285 pixels a millimetre is 247.02 pixels; the height follows the ratio 1.25.
  const ZoomSizes s = ComputeZoomSizes(MagnifierSourceWidthMm(kDisplay, 2), kDisplay, 2);
  EXPECT_EQ(s.sourceWidthPix, 247);
  EXPECT_EQ(s.sourceHeightPix, 197);
  EXPECT_EQ(s.windowWidthPix, 494);
  EXPECT_EQ(s.windowHeightPix, 394);
}

TEST(ZoomGeometryTest, PlacementKeepsTheAreaOnTheScreenAndTheCopyBesideIt) {
  struct Case {
    const char* name;
    LPoint gaze;
    PixelRect source;
    PixelRect window;
  };
  // Gap between area and copy: 10 mm = 45 pixels, a quarter of it 11.
  const Case cases[] = {
      {"left edge: area at x 0, copy to its right",
       {0, 512},
       {0, 414, 247, 197},
       {257, 315, 494, 394}},
      {"right edge: area ends at the last column, copy to its left",
       {1279, 512},
       {1033, 414, 247, 197},
       {528, 315, 494, 394}},
      {"top edge: area and copy at y 0", {640, 0}, {517, 0, 247, 197}, {12, 0, 494, 394}},
      {"bottom edge: area ends at the last row, copy as low as it fits",
       {100, 1023},
       {0, 827, 247, 197},
       {257, 630, 494, 394}},
  };
  for (const Case& c : cases) {
    const MagnifierPlacement p = PlaceMagnifier(c.gaze, kDisplay, 2);
    EXPECT_EQ(p.source, c.source) << c.name;
    EXPECT_EQ(p.window, c.window) << c.name;
  }
}

TEST(ZoomGeometryTest, EachMagnifiedPixelMapsBackToTheScreenPixelPaintedThere) {
  const MagnifierPlacement p = PlaceMagnifier({600, 500}, kDisplay, 3);
  const PixelRect& w = p.window;
  LPoint source;
  // The last pixel of a 3 x 3 block still shows the block's screen pixel (2 / 3 rounds down).
  ASSERT_TRUE(MagnifierToScreen(p, {w.leftPix + 2, w.topPix + 5}, source));
  EXPECT_EQ(source, (LPoint{p.source.leftPix, p.source.topPix + 1}));
  ASSERT_TRUE(
      MagnifierToScreen(p, {w.leftPix + w.widthPix - 1, w.topPix + w.heightPix - 1}, source));
  EXPECT_EQ(source, (LPoint{p.source.leftPix + p.source.widthPix - 1,
                            p.source.topPix + p.source.heightPix - 1}));
  source = {-7, -7};
  EXPECT_FALSE(MagnifierToScreen(p, {w.leftPix - 1, w.topPix}, source));
  EXPECT_FALSE(MagnifierToScreen(p, {w.leftPix + w.widthPix, w.topPix}, source));
  EXPECT_EQ(source, (LPoint{-7, -7}));
}

}  // namespace
}  // namespace vistrel
