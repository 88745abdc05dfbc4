// Tests of the calibration target layout: grid shapes from the count, rounding and clamping of
// positions, the five- and three-target extras, and explicit positions.
#include "CTargetPosition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the points row by row with y outer, the order in which layoutGrid stores its targets.
std::vector<LPoint> gridOf(std::vector<std::int32_t> xs, std::vector<std::int32_t> ys) {
  std::vector<LPoint> points;
  for (std::int32_t y : ys)
    for (std::int32_t x : xs) points.push_back({x, y});
  return points;
}

// Joins the points into one string, so a mismatch prints both whole lists in the failure message.
std::string describe(std::span<const LPoint> points) {
  std::string s;
  for (const LPoint& p : points) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return s;
}

// Width 1024 with margin 10 runs from 10 to 1014. Three columns step by 502; four step by 1004 / 3
// = 334.67, which round to 345 and 679. Twelve targets put more of them along the longer side. A
// margin of 0 would put the last column at 1024, and it is clamped to 1023. The rectangle {100,
// 50, 300, 250} with margin 5 spans 105 to 295 and 55 to 245.
TEST(CTargetPositionTest, GridLayoutsByCountAndMargin) {
  const PixelRect landscape{0, 0, 1024, 768};
  const PixelRect portrait{0, 0, 768, 1024};
  struct Case {
    std::string name;
    std::uint32_t count, margin;
    PixelRect rect;
    std::uint32_t rows, columns;
    std::vector<LPoint> absolute;
  } cases[] = {
      {"nine", 9, 10, landscape, 3, 3, gridOf({10, 512, 1014}, {10, 384, 758})},
      {"sixteen, steps of 334.67 and 249.33 rounded", 16, 10, landscape, 4, 4,
       gridOf({10, 345, 679, 1014}, {10, 259, 509, 758})},
      {"five: corners then centre",
       5,
       10,
       landscape,
       2,
       2,
       {{10, 10}, {1014, 10}, {10, 758}, {1014, 758}, {512, 384}}},
      {"three: top corners then bottom centre",
       3,
       10,
       landscape,
       1,
       2,
       {{10, 10}, {1014, 10}, {512, 758}}},
      {"twelve on a landscape screen: 3 rows of 4", 12, 10, landscape, 3, 4,
       gridOf({10, 345, 679, 1014}, {10, 384, 758})},
      {"twelve on a portrait screen: 4 rows of 3", 12, 10, portrait, 4, 3,
       gridOf({10, 384, 758}, {10, 345, 679, 1014})},
      {"four", 4, 10, landscape, 2, 2, gridOf({10, 1014}, {10, 758})},
      {"one", 1, 10, landscape, 1, 1, {{10, 10}}},
      {"margin 0 clamps the last row and column inside", 9, 0, landscape, 3, 3,
       gridOf({0, 512, 1023}, {0, 384, 767})},
      {"offset rectangle", 4, 5, {100, 50, 300, 250}, 2, 2, gridOf({105, 295}, {55, 245})},
      {"seven is prime: no layout", 7, 10, landscape, 0, 0, {}},
      {"eleven is prime: no layout", 11, 10, landscape, 0, 0, {}},
      {"two: no layout", 2, 10, landscape, 0, 0, {}},
      {"zero: no layout", 0, 10, landscape, 0, 0, {}},
  };
  for (const Case& c : cases) {
    CTargetPosition layout;
    // layoutGrid succeeds exactly when a layout exists, and relative always has one entry per
    // absolute target.
    EXPECT_EQ(layout.layoutGrid(c.count, c.margin, c.rect), !c.absolute.empty()) << c.name;
    EXPECT_EQ(layout.rows(), c.rows) << c.name;
    EXPECT_EQ(layout.columns(), c.columns) << c.name;
    EXPECT_EQ(describe(layout.absolute()), describe(c.absolute)) << c.name;
    ASSERT_EQ(layout.relative().size(), c.absolute.size()) << c.name;
  }
}

// Relative positions subtract the rectangle's centre, with width and height halved and truncated.
// 1025 wide centres at 512, so targets at 10 and 1015 become -502 and 503. 769 high centres at
// 384, giving -374 and 375.
TEST(CTargetPositionTest, RelativePositionsAreFromTheCentreOfTheRectangle) {
  struct Case {
    std::string name;
    std::uint32_t count;
    PixelRect rect;
    std::vector<LPoint> relative;
  } cases[] = {
      {"nine: the middle target is the centre",
       9,
       {0, 0, 1024, 768},
       gridOf({-502, 0, 502}, {-374, 0, 374})},
      {"five with an odd width: the centre target is exactly (0, 0)",
       5,
       {0, 0, 1025, 769},
       {{-502, -374}, {503, -374}, {-502, 375}, {503, 375}, {0, 0}}},
      {"three: the bottom target is straight below the centre",
       3,
       {0, 0, 1025, 768},
       {{-502, -374}, {503, -374}, {0, 374}}},
  };
  for (const Case& c : cases) {
    CTargetPosition layout;
    ASSERT_TRUE(layout.layoutGrid(c.count, 10, c.rect)) << c.name;
    EXPECT_EQ(describe(layout.relative()), describe(c.relative)) << c.name;
  }
}

// Explicit positions are stored as given, even outside the rectangle, and relative subtracts the
// centre (512, 384): (-5, 2000) becomes (-517, 1616). No grid shape is reported.
TEST(CTargetPositionTest, ExplicitPositionsAreKeptAndMadeCentreRelative) {
  const LPoint points[] = {{0, 0}, {100, 700}, {-5, 2000}};
  CTargetPosition layout;
  ASSERT_TRUE(layout.layoutExplicit(3, points, {0, 0, 1024, 768}));
  EXPECT_EQ(layout.rows(), 0u);
  EXPECT_EQ(layout.columns(), 0u);
  EXPECT_EQ(describe(layout.absolute()), describe(points));
  EXPECT_EQ(describe(layout.relative()), "(-512,-384)(-412,316)(-517,1616)");

  // A null array with a non-zero count is refused and clears the layout; a count of 0 needs no
  // array.
  EXPECT_FALSE(layout.layoutExplicit(3, nullptr, {0, 0, 1024, 768}));
  EXPECT_EQ(layout.count(), 0u);
  EXPECT_TRUE(layout.layoutExplicit(0, nullptr, {0, 0, 1024, 768}));
}

// A failed layout does not keep the sixteen targets of the layout before it.
TEST(CTargetPositionTest, ALayoutThatFailsLeavesNoTargetsBehind) {
  CTargetPosition layout;
  ASSERT_TRUE(layout.layoutGrid(16, 10, {0, 0, 1024, 768}));
  EXPECT_FALSE(layout.layoutGrid(7, 10, {0, 0, 1024, 768}));
  EXPECT_EQ(layout.count(), 0u);
  EXPECT_TRUE(layout.relative().empty());
}

// A margin of 0xFFFFFFFF still puts every target inside 0..1023 by 0..767.
TEST(CTargetPositionTest, AHugeMarginIsClampedIntoTheRectangle) {
  CTargetPosition layout;
  ASSERT_TRUE(layout.layoutGrid(9, 0xFFFFFFFFu, {0, 0, 1024, 768}));
  for (const LPoint& p : layout.absolute()) {
    EXPECT_GE(p.x, 0);
    EXPECT_LT(p.x, 1024);
    EXPECT_GE(p.y, 0);
    EXPECT_LT(p.y, 768);
  }
}

}  // namespace
