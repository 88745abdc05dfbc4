// The hook library's rectangles from extreme numbers: edges far apart and sizes beyond the screen
// give sizes an int holds, and rectangles made from a caller's numbers stay on the X screen's
// range.
#include "Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hakmar {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kEdge = static_cast<int>(kMaxCoordinatePix);

TEST(RectPixTest, ExtremeRectanglesGiveSizesAnIntHoldsAndStayOnTheXScreensRange) {
  struct Case {
    const char* what;
    RectPix rect;
    int width;
    int height;
  };
  const double nan = std::nan("");
  const double huge = 1e300;
  const Case cases[] = {
      {"a 1280 x 1024 screen", RectPix{0, 0, 1279, 1023}, 1280, 1024},
      {"an empty rectangle", RectPix{}, 0, 0},
      {"edges as far apart as an int allows", RectPix{kIntMin, kIntMin, kIntMax, kIntMax}, kIntMax,
       kIntMax},
      {"edges crossed as far as an int allows", RectPix{kIntMax, kIntMax, kIntMin, kIntMin},
       kIntMin, kIntMin},
      {"edges from a caller, far off", RectPix::fromEdges(kIntMin, -huge, kIntMax, huge),
       2 * kEdge + 1, 2 * kEdge + 1},
      {"edges from a caller, not numbers", RectPix::fromEdges(nan, nan, 9, 19), 10, 20},
      {"a corner and a size from a caller, the size as large as an int",
       RectPix::fromCornerAndSize(kIntMax, 10, kIntMax, kIntMax), 1, kEdge - 10 + 1},
      {"a corner and a size from a caller, a small one", RectPix::fromCornerAndSize(10, 20, 30, 40),
       30, 40},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.rect.width(), c.width) << c.what;
    EXPECT_EQ(c.rect.height(), c.height) << c.what;
  }
  const RectPix far = RectPix::fromCornerAndSize(-huge, kIntMin, huge, kIntMax);
  for (const int edge : {far.left, far.top, far.right, far.bottom}) {
    EXPECT_LE(std::abs(edge), kEdge) << "an edge beyond the X screen's range: " << edge;
  }
}

}  // namespace
}  // namespace hakmar
