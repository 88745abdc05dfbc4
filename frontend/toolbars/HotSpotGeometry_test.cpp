// Tests of the hot spots' placement and activation rules on one screen and on two (a second
// screen left of the primary one, with a negative origin).
#include "HotSpotGeometry.h"
#include "HotSpotTestShape.h"

#include <gtest/gtest.h>

#include <QDebug>

namespace ravix {
namespace {

// Both screens are in virtual-desktop coordinates; kLeftScreen ends at x = -1, just left of
// kPrimary, so its right edge is shared with the primary and whatever lies beyond that edge is on
// kPrimary.
const QRect kPrimary(0, 0, 1920, 1080);
const QRect kLeftScreen(-1280, 0, 1280, 1024);

// The temporary QDebug writes into `out` and flushes when it is destroyed at the end of the
// statement, so `out` holds the rectangle's text by the return; it only feeds failure messages.
QString text(const QRect& rect) {
  QString out;
  QDebug(&out) << rect;
  return out;
}

TEST(HotSpotPlacementTest, EachEdgeOnEachScreenIsPlacedByTheTruncatedFractions) {
  // Worked numbers: on kPrimary's left edge, x = 0 - 96 and the depth is 288, so the on-screen
  // fraction is 0.1 x 1920 / 288 = 2/3. On the grown left screen (-1283, -3, 1286 x 1030) the top
  // hot spot's x is -1283 + 321.5 = -961.5, which truncates towards zero to -961, not -962.
  const struct Case {
    const char* name;
    QRect reference;
    int edge;
    QRect expected;
    double onScreenFraction;
  } cases[] = {
      {"left, primary screen", kPrimary, kLeftEdge, QRect(-96, 270, 288, 540), 2.0 / 3},
      // A placement after readSettings: the screen grown by the offset 3 (1926 x 1086 at -3, -3);
      // -99.3 truncates to -99, 288.9 to 288.
      {"left, primary grown by 3", activationRect(kPrimary, 3), kLeftEdge,
       QRect(-99, 268, 288, 543), 0.1 * 1926 / 288},
      {"right, primary screen", kPrimary, kRightEdge, QRect(1728, 270, 288, 540), 2.0 / 3},
      {"top, primary screen", kPrimary, kTopEdge, QRect(480, -54, 960, 162), 2.0 / 3},
      {"bottom, primary screen", kPrimary, kBottomEdge, QRect(480, 972, 960, 162), 2.0 / 3},
      {"left, left screen", kLeftScreen, kLeftEdge, QRect(-1344, 256, 192, 512), 2.0 / 3},
      // The edge this screen shares with the primary one: the part beyond it lies on the primary.
      {"right, left screen", kLeftScreen, kRightEdge, QRect(-128, 256, 192, 512), 2.0 / 3},
      {"top, left screen grown by 3", activationRect(kLeftScreen, 3), kTopEdge,
       QRect(-961, -54, 643, 154), 0.1 * 1030 / 154},
  };
  for (const Case& c : cases) {
    // ASSERT stops the test at the first empty placement, since the next lines dereference it.
    const std::optional<HotSpotPlacement> placement = placeHotSpot(c.reference, shapeOn(c.edge));
    ASSERT_TRUE(placement.has_value()) << c.name;
    EXPECT_EQ(placement->geometry, c.expected)
        << c.name << ": placed at " << text(placement->geometry).toStdString();
    EXPECT_NEAR(placement->onScreenFraction, c.onScreenFraction, 1e-9) << c.name;
  }
}

TEST(HotSpotPlacementTest, AnUnknownEdgeOrAnEmptyDepthGivesNoPlaceOrAHalfFraction) {
  HotSpotShape unknown = shapeOn(kLeftEdge);
  // 4 lies past kBottomEdge, so placeHotSpot's switch reaches its default and returns nothing.
  unknown.edge = 4;
  EXPECT_FALSE(placeHotSpot(kPrimary, unknown).has_value());

  HotSpotShape flat = shapeOn(kLeftEdge);
  // With both depth shares 0 the width is 0, so placeHotSpot skips its division and the placement
  // keeps the struct's default fraction of 0.5.
  flat.onScreenPercent = 0.0;
  flat.offScreenPercent = 0.0;
  const std::optional<HotSpotPlacement> placement = placeHotSpot(kPrimary, flat);
  ASSERT_TRUE(placement.has_value());
  EXPECT_EQ(placement->geometry.width(), 0);
  EXPECT_DOUBLE_EQ(placement->onScreenFraction, 0.5) << "no division by a depth of 0";
}

// Each hot spot is placed against the activation rectangle, as it is once readSettings has run,
// and positions are judged against that same rectangle.
TEST(HotSpotZoneTest, APositionOpensTheHotSpotOnlyBeyondTheEdgeByMoreThanTheOffset) {
  const struct Case {
    const char* name;
    QRect screen;
    int edge;
    int offset;
    QPoint pos;
    HotSpotZone expected;
  } cases[] = {
      // The default offset 3 on the primary screen.
      {"left, x = -4", kPrimary, kLeftEdge, 3, {-4, 540}, HotSpotZone::BeyondEdge},
      {"left, x = -3", kPrimary, kLeftEdge, 3, {-3, 540}, HotSpotZone::OnScreen},
      {"left, x = -2", kPrimary, kLeftEdge, 3, {-2, 540}, HotSpotZone::OnScreen},
      {"left, x = 0 (a mouse at the edge)",
       kPrimary,
       kLeftEdge,
       3,
       {0, 540},
       HotSpotZone::OnScreen},
      {"left, outer side", kPrimary, kLeftEdge, 3, {-99, 540}, HotSpotZone::BeyondEdge},
      {"left, past the outer side", kPrimary, kLeftEdge, 3, {-100, 540}, HotSpotZone::Outside},
      {"left, beside it along the edge", kPrimary, kLeftEdge, 3, {-4, 100}, HotSpotZone::Outside},
      {"right, x = 1923", kPrimary, kRightEdge, 3, {1923, 540}, HotSpotZone::BeyondEdge},
      {"right, x = 1922", kPrimary, kRightEdge, 3, {1922, 540}, HotSpotZone::OnScreen},
      {"top, y = -4", kPrimary, kTopEdge, 3, {960, -4}, HotSpotZone::BeyondEdge},
      {"top, y = -2", kPrimary, kTopEdge, 3, {960, -2}, HotSpotZone::OnScreen},
      {"bottom, y = 1083", kPrimary, kBottomEdge, 3, {960, 1083}, HotSpotZone::BeyondEdge},
      {"bottom, y = 1082", kPrimary, kBottomEdge, 3, {960, 1082}, HotSpotZone::OnScreen},
      // The second screen, left of the primary one.
      {"left screen, left, x = -1284",
       kLeftScreen,
       kLeftEdge,
       3,
       {-1284, 500},
       HotSpotZone::BeyondEdge},
      {"left screen, left, x = -1282",
       kLeftScreen,
       kLeftEdge,
       3,
       {-1282, 500},
       HotSpotZone::OnScreen},
      {"left screen, right, x = 3 (on the primary)",
       kLeftScreen,
       kRightEdge,
       3,
       {3, 500},
       HotSpotZone::BeyondEdge},
      {"left screen, right, x = 2", kLeftScreen, kRightEdge, 3, {2, 500}, HotSpotZone::OnScreen},
      // A mouse stays on the screens: at the outer edge it opens only with a negative offset.
      {"offset 0, mouse at x = 0", kPrimary, kLeftEdge, 0, {0, 540}, HotSpotZone::OnScreen},
      {"offset -2, mouse at x = 0", kPrimary, kLeftEdge, -2, {0, 540}, HotSpotZone::BeyondEdge},
      {"offset -2, mouse at x = 1", kPrimary, kLeftEdge, -2, {1, 540}, HotSpotZone::BeyondEdge},
      {"offset -2, mouse at x = 2", kPrimary, kLeftEdge, -2, {2, 540}, HotSpotZone::OnScreen},
      {"offset -2, right, mouse at x = 1919",
       kPrimary,
       kRightEdge,
       -2,
       {1919, 540},
       HotSpotZone::BeyondEdge},
  };
  for (const Case& c : cases) {
    // With offset 3, kPrimary's activation rectangle spans x from -3 to 1922, so x = -3 is still
    // inside (OnScreen) and -4 is the first that opens. With offset -2 it starts at x = 2, so a
    // mouse at x = 0 or 1 opens the hot spot.
    const QRect activation = activationRect(c.screen, c.offset);
    // The left hot spot's outer side is at -3 - 96.3 = -99.3, truncated to -99, so -99 is still
    // over it and -100 is Outside. Along the edge it starts at y = 268, so y = 100 is Outside too.
    const std::optional<HotSpotPlacement> placement = placeHotSpot(activation, shapeOn(c.edge));
    ASSERT_TRUE(placement.has_value()) << c.name;
    EXPECT_EQ(hotSpotZone(c.pos, placement->geometry, activation), c.expected)
        << c.name << ": hot spot at " << text(placement->geometry).toStdString();
  }
  // Turned inside out, the activation rectangle holds nothing: all of the hot spot opens.
  EXPECT_EQ(hotSpotZone({150, 540}, QRect(-96, 270, 288, 540), activationRect(kPrimary, -1000)),
            HotSpotZone::BeyondEdge);
}

TEST(HotSpotZoneTest, TheOutsideRectangleHoldsExactlyThePositionsThatOpen) {
  const struct Case {
    const char* name;
    QRect screen;
    int edge;
    // The inward step is used to test the pixel just past the outside rectangle's inner side.
    QPoint inward;  // one pixel towards the screen
  } cases[] = {
      {"left, primary", kPrimary, kLeftEdge, {1, 0}},
      {"right, primary", kPrimary, kRightEdge, {-1, 0}},
      {"top, primary", kPrimary, kTopEdge, {0, 1}},
      {"bottom, primary", kPrimary, kBottomEdge, {0, -1}},
      {"left, left screen", kLeftScreen, kLeftEdge, {1, 0}},
      {"right, left screen", kLeftScreen, kRightEdge, {-1, 0}},
  };
  for (const Case& c : cases) {
    const QRect activation = activationRect(c.screen, 3);
    // The placement is dereferenced directly: all edges in this table are among the four, so it
    // always has a value.
    const QRect geometry = placeHotSpot(activation, shapeOn(c.edge))->geometry;
    const QRect outside = hotSpotOutsideRect(geometry, activation, c.edge);
    ASSERT_FALSE(outside.isEmpty()) << c.name;
    // The outside part is a rectangle, so if all four corners open, every position between them
    // does too.
    const QPoint corners[] = {outside.topLeft(), outside.topRight(), outside.bottomLeft(),
                              outside.bottomRight()};
    for (const QPoint corner : corners) {
      EXPECT_EQ(hotSpotZone(corner, geometry, activation), HotSpotZone::BeyondEdge)
          << c.name << ": a corner of " << text(outside).toStdString();
    }
    // The inner side's pixels are the last that open; one further in does not.
    const QPoint inner =
        c.inward.x() > 0 || c.inward.y() > 0 ? outside.bottomRight() : outside.topLeft();
    // For the left and top edges the inner side holds the bottom-right corner; for the right and
    // bottom edges it holds the top-left one. One step inward from that corner lands on the
    // activation rectangle's edge pixel, which must not open.
    EXPECT_EQ(hotSpotZone(inner + c.inward, geometry, activation), HotSpotZone::OnScreen)
        << c.name << ": beside " << text(outside).toStdString();
  }
  // The activation rectangle's left is -3, so the outside part ends at x = -4. Its width is -4 -
  // (-99) + 1 = 96.
  EXPECT_EQ(hotSpotOutsideRect(QRect(-99, 268, 288, 543), activationRect(kPrimary, 3), kLeftEdge),
            QRect(-99, 268, 96, 543))
      << "x from -99 to -4: 96 pixels";
}

}  // namespace
}  // namespace ravix
