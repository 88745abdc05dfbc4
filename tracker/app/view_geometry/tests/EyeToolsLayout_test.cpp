// The Eye Tools layout with a made-up millimetre conversion: cells, live image and distance bar
// in both views, the help panel, window sizes and the rounding of half pixels.
#include "EyeToolsLayout.h"

#include <gtest/gtest.h>

#include "MainDialogSurface.h"

namespace vistrel {
namespace {

// 4.5 pixels a millimetre across and 3.25 down: 1 mm is 4.5 (rounds up to 5) by 3.25 (3), 3 mm
// across 13.5 (14), a 10 x 12 mm button 45 x 39.
const MmToPix kFakeDisplay{[](double mm) { return mm * 4.5; }, [](double mm) { return mm * 3.25; }};

TEST(EyeToolsLayoutTest, CellsImageBarAndWindowsFollowTheButtonSizeInMillimetres) {
  const EyeToolsLayout l = ComputeEyeToolsLayout(10.0, 12.0, kFakeDisplay, 40);
  EXPECT_EQ(l.buttonWidthPix, 45);
  EXPECT_EQ(l.buttonHeightPix, 39);
  EXPECT_EQ(l.gapXPix, 5);
  EXPECT_EQ(l.gapYPix, 3);
  EXPECT_EQ(l.barWidthPix, 14);

  struct Case {
    const char* name;
    PixRect actual;
    PixRect expected;
  };
  const Case cases[] = {
      {"cell 0,0", l.Cell(0, 0), {5, 3, 50, 42}},
      {"cell 2,6", l.Cell(2, 6), {305, 87, 350, 126}},
      {"Left Double Click", l.ButtonRect(kLeftDoubleClickButton), {5, 3, 50, 42}},
      {"Zoom", l.ButtonRect(kZoomButton), {105, 45, 150, 84}},
      {"Help", l.ButtonRect(kHelpButton), {155, 3, 200, 42}},
      {"Move Left/Right", l.ButtonRect(kMoveLeftRightButton), {305, 87, 350, 126}},
      {"unknown button", l.ButtonRect(1017), {}},
      {"tools image", l.toolsImage, {255, 3, 331, 84}},
      {"tools bar", l.toolsBar, {336, 3, 350, 84}},
      {"compact image", l.compactImage, {5, 3, 81, 84}},
      {"compact bar", l.compactBar, {86, 3, 100, 84}},
      {"help text", l.helpText, {17, 150, 338, 190}},
      {"help group", l.helpGroup, {5, 129, 350, 202}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.actual, c.expected) << c.name << ": " << c.actual.left << "," << c.actual.top << ","
                                    << c.actual.right << "," << c.actual.bottom;
  }
  EXPECT_EQ(l.compactWidthPix, 105);
  EXPECT_EQ(l.compactHeightPix, 87);
  EXPECT_EQ(l.toolsWidthPix, 355);  // the last column's right edge and one gap
  EXPECT_EQ(l.toolsHeightPix, 129);
  EXPECT_EQ(l.toolsHelpHeightPix, 205);  // one more gap and the help panel's 73
  EXPECT_EQ(l.HelpTextWidthPix(), 321);
}

TEST(EyeToolsLayoutTest, TheButtonsFillThreeRowsWithoutOverlapping) {
  const EyeToolsLayout l = ComputeEyeToolsLayout(10.0, 12.0, kFakeDisplay, 0);
  for (std::size_t a = 0; a < kEyeToolButtonSpots.size(); ++a) {
    const PixRect ra = l.ButtonRect(kEyeToolButtonSpots[a].id);
    EXPECT_LE(ra.right, l.toolsWidthPix) << kEyeToolButtonSpots[a].helpKey;
    EXPECT_LE(ra.bottom, l.toolsHeightPix) << kEyeToolButtonSpots[a].helpKey;
    // The live image and the bar take columns 5 and 6 of the first two rows.
    EXPECT_FALSE(ra.Contains(l.toolsImage.left, l.toolsImage.top));
    for (std::size_t b = a + 1; b < kEyeToolButtonSpots.size(); ++b) {
      const PixRect rb = l.ButtonRect(kEyeToolButtonSpots[b].id);
      const bool apart =
          ra.right <= rb.left || rb.right <= ra.left || ra.bottom <= rb.top || rb.bottom <= ra.top;
      EXPECT_TRUE(apart) << kEyeToolButtonSpots[a].helpKey << " and "
                         << kEyeToolButtonSpots[b].helpKey;
    }
  }
}

TEST(EyeToolsLayoutTest, HalfPixelsRoundAwayFromZero) {
  struct Case {
    double value;
    std::int32_t nearest;
  };
  const Case cases[] = {{2.5, 3}, {2.49, 2}, {-2.5, -3}, {0.5, 1}, {44.5, 45}, {0.0, 0}};
  for (const Case& c : cases) EXPECT_EQ(NearestPix(c.value), c.nearest) << c.value;
}

}  // namespace
}  // namespace vistrel
