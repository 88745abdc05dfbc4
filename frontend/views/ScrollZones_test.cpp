// The overlay's zones, where a gaze point lies between them, the arrows' places, and the halves
// of a keyboard click.
#include "ScrollZones.h"

#include <gtest/gtest.h>

#include <QDebug>

#include "ScrollKeyboardClicks.h"

namespace ravix {
namespace {

// Prints left, top, right and bottom, the inclusive corners the expected rectangles are written
// with, instead of QRect's width and height.
std::string text(const QRect& r) {
  return QStringLiteral("(%1, %2, %3, %4)")
      .arg(r.left())
      .arg(r.top())
      .arg(r.right())
      .arg(r.bottom())
      .toStdString();
}

// Each case gives the target, the dead-zone size and both expected rectangles. For the odd-sized
// window, W 601 and H 401 with d 0.4 put the centre at (400, 250) and the dead zone's left at
// int(400 − 240.4) = 159.
TEST(ScrollZonesTest, TheDeadZoneAndTheOuterRectangleFollowTheTargetAndTheDeadZoneSize) {
  const struct {
    const char* name;
    QRect target;
    double deadZoneSize;
    QRect deadZone;  // left, top, right, bottom
    QRect outer;
  } cases[] = {
      {"full HD screen, the default size", QRect(QPoint(0, 0), QPoint(1919, 1079)), 0.25,
       QRect(QPoint(479, 269), QPoint(1438, 808)), QRect(QPoint(-320, -180), QPoint(2239, 1259))},
      {"a second screen to the right", QRect(QPoint(1920, 0), QPoint(3839, 1079)), 0.25,
       QRect(QPoint(2399, 269), QPoint(3358, 808)), QRect(QPoint(1600, -180), QPoint(4159, 1259))},
      {"a screen left of and above the primary one", QRect(QPoint(-1280, -1024), QPoint(-1, -1)),
       0.25, QRect(QPoint(-960, -768), QPoint(-321, -257)),
       QRect(QPoint(-1493, -1194), QPoint(212, 169))},
      {"an odd-sized window, the editor's size", QRect(QPoint(100, 50), QPoint(700, 450)), 0.4,
       QRect(QPoint(159, 89), QPoint(638, 408)), QRect(QPoint(0, -16), QPoint(800, 516))},
      {"no dead zone", QRect(QPoint(0, 0), QPoint(99, 99)), 0.0, QRect(49, 49, 0, 0),
       QRect(QPoint(-16, -16), QPoint(115, 115))},
  };
  // For no dead zone, d 0 gives a 0 × 0 rectangle at the centre (49, 49), and the outer rectangle
  // grows on each side by int(100 / 6.0) = 16.
  for (const auto& c : cases) {
    const ScrollZones zones = scrollZonesFor(c.target, c.deadZoneSize);
    EXPECT_EQ(zones.deadZone, c.deadZone) << c.name << ": " << text(zones.deadZone);
    EXPECT_EQ(zones.outer, c.outer) << c.name << ": " << text(zones.outer);
  }
}

// The fractions trace between(). One pixel below is (809 − 808) / (1259 − 808) = 1/451. At the top
// right corner y is (0 − 269) / (−180 − 269) = 269/449, which is positive because both differences
// are negative.
TEST(ScrollZonesTest, TheGazeScrollsOnlyBetweenTheDeadZoneAndTheOuterEdge) {
  // Dead zone (479, 269)-(1438, 808), outer rectangle (-320, -180)-(2239, 1259).
  const ScrollZones zones = scrollZonesFor(QRect(QPoint(0, 0), QPoint(1919, 1079)), 0.25);
  const struct {
    const char* name;
    QPoint gaze;
    bool still;
    double x;
    int xDirection;
    double y;
    int yDirection;
  } cases[] = {
      {"the middle", QPoint(960, 540), true, 0, 0, 0, 0},
      {"on the dead zone's bottom edge", QPoint(960, 808), true, 0, 0, 0, 0},
      {"on the dead zone's left edge", QPoint(479, 540), true, 0, 0, 0, 0},
      {"one below the dead zone", QPoint(960, 809), false, 0, 0, 1.0 / 451, -1},
      {"on the outer bottom edge", QPoint(960, 1259), false, 0, 0, 1, -1},
      {"on the outer top edge", QPoint(960, -180), false, 0, 0, 1, 1},
      {"towards the right edge", QPoint(1838, 540), false, 400.0 / 801, 1, 0, 0},
      {"on the outer left edge", QPoint(-320, 540), false, 1, -1, 0, 0},
      {"beyond the outer bottom edge", QPoint(960, 1260), true, 0, 0, 0, 0},
      {"beyond the outer left edge", QPoint(-321, 540), true, 0, 0, 0, 0},
      {"the top right corner of the screen", QPoint(1919, 0), false, 481.0 / 801, 1, 269.0 / 449,
       1},
  };
  // EXPECT_DOUBLE_EQ allows a few units in the last place, so quotients such as 400.0 / 801 match
  // the code's own division.
  for (const auto& c : cases) {
    const ScrollGaze gaze = scrollGazeAt(c.gaze, zones);
    EXPECT_EQ(gaze.still, c.still) << c.name;
    EXPECT_DOUBLE_EQ(gaze.x, c.x) << c.name;
    EXPECT_EQ(gaze.xDirection, c.xDirection) << c.name;
    EXPECT_DOUBLE_EQ(gaze.y, c.y) << c.name;
    EXPECT_EQ(gaze.yDirection, c.yDirection) << c.name;
  }
}

// The centre is ((1920 + 3839) / 2, (0 + 1079) / 2) = (2879, 539). The reach of 0.375 gives 405 of
// the 1080 height and 720 of the 1920 width.
TEST(ScrollZonesTest, TheArrowsSitHalfWayBetweenTheDeadZoneAndTheTargetsEdge) {
  const ScrollArrowCentres arrows =
      scrollArrowCentresFor(QRect(QPoint(1920, 0), QPoint(3839, 1079)), 0.25);
  EXPECT_EQ(arrows.up, QPointF(2879, 539 - 405));
  EXPECT_EQ(arrows.down, QPointF(2879, 539 + 405));
  EXPECT_EQ(arrows.left, QPointF(2879 - 720, 539));
  EXPECT_EQ(arrows.right, QPointF(2879 + 720, 539));
}

// As the cases expect, the progress kHakmarProgressNone gives a click's press half and
// kHakmarProgressEnded its release half. Any other progress, or an action without halves such as
// the double click, comes back as given.
TEST(ScrollKeyboardClicksTest, AClickKeyPressesOnItsWayDownAndReleasesOnItsWayUp) {
  const struct {
    Hakmar_Action action;
    double progress;
    Hakmar_Action performed;
  } cases[] = {
      {DO_LEFT_CLICK, kHakmarProgressNone, DO_LEFT_DOWN},
      {DO_LEFT_CLICK, kHakmarProgressEnded, DO_LEFT_UP},
      {DO_RIGHT_CLICK, kHakmarProgressNone, DO_RIGHT_DOWN},
      {DO_RIGHT_CLICK, kHakmarProgressEnded, DO_RIGHT_UP},
      {DO_MIDDLE_CLICK, kHakmarProgressNone, DO_MIDDLE_DOWN},
      {DO_X1_CLICK, kHakmarProgressEnded, DO_X1_UP},
      {DO_X2_CLICK, kHakmarProgressNone, DO_X2_DOWN},
      {DO_LEFT_CLICK, 50.0, DO_LEFT_CLICK},                               // a progress: unchanged
      {DO_DOUBLE_LEFT_CLICK, kHakmarProgressNone, DO_DOUBLE_LEFT_CLICK},  // no halves
  };
  // The action and the progress go into the failure message, so the failing row can be told apart.
  for (const auto& c : cases) {
    EXPECT_EQ(keyboardClickHalf(c.action, c.progress), c.performed)
        << "action " << c.action << " progress " << c.progress;
  }
}

}  // namespace
}  // namespace ravix
