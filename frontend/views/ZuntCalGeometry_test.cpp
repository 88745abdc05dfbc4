// The calibration screen's arithmetic: the calibration type read from a hand-edited profile, the
// visiting orders, target positions on an area that does not start at (0, 0), travel times and
// the shake.
#include "ZuntCalGeometry.h"

#include <gtest/gtest.h>

#include <set>

namespace ravix {
namespace {

TEST(ZuntCalGeometry, TheTypeIsReadFromItsStartOnly) {
  // Each case gives the stored profile text, the type expected from it and the point count that
  // type should yield.
  struct Case {
    const char* stored;
    const char* type;
    int points;
  } cases[] = {
      {"16 Point", "16 Point", 16}, {"9 Point", "9 Point", 9},   {"5 Point", "5 Point", 5},
      {"9 Points, please", "9 Point", 9}, {"7 Point", "16 Point", 16}, {" 9 Point", "16 Point", 16},
      {"nine", "16 Point", 16},   {"", "16 Point", 16},           {"5", "5 Point", 5},
      {"1 Point", "16 Point", 16}, {"59 Point", "5 Point", 5},
  };
  for (const Case& c : cases) {
    const QString type = normalisedCalibrationType(QString::fromUtf8(c.stored));
    // Both functions are checked on each input, and the quoted input is streamed into the failure
    // message so that a failing case names its text.
    EXPECT_EQ(type, QString::fromUtf8(c.type)) << '"' << c.stored << '"';
    EXPECT_EQ(calibrationPointCount(type), c.points) << '"' << c.stored << '"';
  }
}

// Besides matching the expected order, each order must have no repeated index: the set built from
// it has to be as large as the order itself.
TEST(ZuntCalGeometry, EachCountHasItsOwnOrderAndVisitsEveryTargetOnce) {
  struct Case {
    int points;
    std::vector<int> order;
  } cases[] = {
      {16, {0, 1, 2, 3, 7, 6, 5, 4, 8, 9, 10, 11, 15, 14, 13, 12}},
      {9, {0, 1, 2, 5, 4, 3, 6, 7, 8}},
      {5, {0, 1, 3, 4, 2}},
      {3, {0, 1, 2}},
      {0, {}},
      {-1, {}},
  };
  for (const Case& c : cases) {
    const std::vector<int> order = targetVisitOrder(c.points);
    EXPECT_EQ(order, c.order) << c.points << " points";
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), order.size()) << c.points;
  }
}

TEST(ZuntCalGeometry, PositionsCountBothEdgePixelsOfTheArea) {
  // This area has right() -1 and bottom() 1123, so 100 % falls one pixel past the last one, on (0,
  // 1124), because the size counts both edge pixels.
  const QRect area(-1280, 100, 1280, 1024);  // a screen left of the primary one
  EXPECT_EQ(percentToPixel(area, 0, 0), QPointF(-1280, 100));
  EXPECT_EQ(percentToPixel(area, 50, 50), QPointF(-640, 612));
  EXPECT_EQ(percentToPixel(area, 100, 100), QPointF(0, 1124));
}

// For the area of 1000 by 500: the full width at 1.5 s gives 1500 ms; 250 pixels is half the
// height, so 0.75 s gives 750 ms; a default QRect has width 0, so the result is 0.
TEST(ZuntCalGeometry, TravelTimeGrowsWithDistanceAndSpeedZeroMovesAtOnce) {
  const QRect area(0, 0, 1000, 500);
  EXPECT_EQ(moveDurationMs({0, 0}, {1000, 0}, area, 1.5), 1500) << "one area width";
  EXPECT_EQ(moveDurationMs({0, 0}, {0, 250}, area, 1.5), 750) << "half the height";
  EXPECT_EQ(moveDurationMs({0, 0}, {600, 400}, area, 1.0), 1000) << "0.6 by 0.8";
  EXPECT_EQ(moveDurationMs({10, 10}, {10, 10}, area, 1.5), 0) << "no distance";
  EXPECT_EQ(moveDurationMs({0, 0}, {1000, 500}, area, 0.0), 0) << "speed 0";
  EXPECT_EQ(moveDurationMs({0, 0}, {1000, 500}, QRect(), 1.5), 0) << "no area";
}

TEST(ZuntCalGeometry, TheShakeGoesLeftSwingsAndEndsWhereItBegan) {
  const QPointF centre(300, 200);
  const auto steps = shakeSteps(centre);
  // Twelve steps: the first goes from (300, 200) to 290, ten swings go between 290 and 310, and
  // the last one returns to the centre.
  ASSERT_EQ(steps.size(), static_cast<std::size_t>(kShakeSteps));
  EXPECT_EQ(steps.front().first, centre);
  EXPECT_EQ(steps.front().second, QPointF(290, 200));
  EXPECT_EQ(steps[1].second, QPointF(310, 200)) << "the second step goes right";
  // Each step must start where the one before it ended, so the shake has no jumps; the loop starts
  // at 1 because step 0 has no step before it.
  for (std::size_t i = 1; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].first, steps[i - 1].second) << "step " << i << " starts where the last ended";
  }
  // The last step goes from the left point back to the centre, which works only because the number
  // of swings is even.
  EXPECT_EQ(steps.back(), std::make_pair(QPointF(290, 200), centre));
}

}  // namespace
}  // namespace ravix
