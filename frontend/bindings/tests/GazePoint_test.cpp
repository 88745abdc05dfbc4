// Mapping the device's gaze percentages onto the output area of the screen.
#include "GazePoint.h"

#include <gtest/gtest.h>

namespace ravix {
namespace {

// fromInclusive takes the last pixel's coordinates, so 1919 x 1079 is a 1920 x 1080 screen, and
// 100 % lands one pixel past the last column and row, at 1920 and 1080. On the second screen the
// width is 1280 and the height 1024, so 50 % gives 1920 + 640 = 2560 and 25 % gives 256.
TEST(GazeOutputRect, PercentagesMapOntoTheWholeInclusiveScreenRectangle) {
  const GazeOutputRect fullHd = GazeOutputRect::fromInclusive(0, 0, 1919, 1079);
  const GazeOutputRect second = GazeOutputRect::fromInclusive(1920, 0, 3199, 1023);
  struct Case {
    const char* name;
    GazeOutputRect rect;
    double xPercent, yPercent, x, y;
  } cases[] = {
      {"centre", fullHd, 50, 50, 960, 540},
      {"top left edge", fullHd, 0, 0, 0, 0},
      {"right and bottom edge", fullHd, 100, 100, 1920, 1080},
      {"second screen", second, 50, 25, 2560, 256},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.rect.xFor(c.xPercent), c.x) << c.name;
    EXPECT_DOUBLE_EQ(c.rect.yFor(c.yPercent), c.y) << c.name;
  }
}

}  // namespace
}  // namespace ravix
