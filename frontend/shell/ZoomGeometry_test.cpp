// The zoom click's placement on one and two screens, including screens that do not start at
// (0, 0), and the choice of the clicked screen for a gaze beyond every screen.
#include "ZoomGeometry.h"

#include <gtest/gtest.h>

namespace ravix {
namespace {

// Builds the text a failure message shows for a rect, as left, top, width x height; QRect(0, 459,
// 288, 162) gives "(0, 459, 288 x 162)".
std::string rectText(const QRect& r) {
  return "(" + std::to_string(r.left()) + ", " + std::to_string(r.top()) + ", " +
         std::to_string(r.width()) + " x " + std::to_string(r.height()) + ")";
}

// Each case gives a centre point, the screen clicked on and the screen the picture is shown on,
// with the exact origin and picture rects expected back from zoomPlacement.
TEST(ZoomClickGeometryTest, OriginAndPictureArePlacedOnTheirScreens) {
  const QRect fullHd(0, 0, 1920, 1080);
  const QRect rightOfFullHd(1920, 0, 1920, 1080);
  const QRect portrait(0, 0, 1080, 1920);
  const QRect landscapeRightOfPortrait(1080, 0, 1920, 1080);
  const QRect leftAndAbove(-1920, -200, 1920, 1080);
  const QRect portraitLeft(-1080, 0, 1080, 1920);
  const QRect fiveByFour(0, 0, 1280, 1024);

  // The expected rects bear out the sizes. The origin is 15% of the click screen: 1920 x 1080
  // gives 288 x 162, and 1280 x 1024 gives 192 x 153. A picture on another screen is 810 rows high
  // and keeps the click screen's shape, so a 5:4 screen gives 810 x 1.25 = 1012 wide and a
  // portrait one gives 455.
  const struct Case {
    const char* name;
    // The origin is centred here unless that would leave the click screen. At 10 px from the left,
    // 10 - 144 = -134, so the origin starts at 0. On the bottom edge, 1075 - 81 + 162 passes 1080,
    // so the origin ends on row 1080 and starts at 918.
    QPoint centre;
    // The screen the gaze is on; its shape sets the origin's shape, and the origin must stay
    // inside it.
    QRect click;
    // The screen the picture must stay inside; it is the same rect as click when the picture stays
    // on the clicked screen.
    QRect target;
    QRect origin;
    QRect zoom;
  } cases[] = {
      {"10 px from the left edge: the origin is kept on the screen, the picture goes right",
       {10, 540},
       fullHd,
       fullHd,
       QRect(0, 459, 288, 162),
       QRect(337, 108, 1533, 862)},
      {"near the right edge: the picture goes left, 50 px in, as wide as the room minus 100",
       {1900, 540},
       fullHd,
       fullHd,
       QRect(1632, 459, 288, 162),
       QRect(50, 109, 1532, 861)},
      {"near the bottom: the room above is taller than the side's picture",
       {960, 950},
       fullHd,
       fullHd,
       QRect(816, 869, 288, 162),
       QRect(276, 50, 1367, 769)},
      {"near the top: the room below is taller than the side's picture",
       {960, 130},
       fullHd,
       fullHd,
       QRect(816, 49, 288, 162),
       QRect(275, 260, 1368, 770)},
      {"on the bottom edge: the origin ends on the screen's last row",
       {960, 1075},
       fullHd,
       fullHd,
       QRect(816, 918, 288, 162),
       QRect(232, 50, 1454, 818)},
      {"a landscape click on the primary, shown on the second screen",
       {500, 500},
       fullHd,
       rightOfFullHd,
       QRect(356, 419, 288, 162),
       QRect(2160, 135, 1440, 810)},
      {"a portrait click screen, shown on a landscape one",
       {500, 900},
       portrait,
       landscapeRightOfPortrait,
       QRect(419, 756, 162, 288),
       QRect(1812, 135, 455, 810)},
      {"a 5:4 click screen's picture fits a 16:9 target's height too",
       {640, 512},
       fiveByFour,
       rightOfFullHd,
       QRect(544, 435, 192, 153),
       QRect(2374, 135, 1012, 810)},
      {"a screen left of and above the primary keeps the picture on itself",
       {-1900, -190},
       leftAndAbove,
       leftAndAbove,
       QRect(-1920, -200, 288, 162),
       QRect(-1583, -150, 1533, 862)},
      {"a portrait screen left of the primary keeps the picture above the origin on itself",
       {-540, 1700},
       portraitLeft,
       portraitLeft,
       QRect(-621, 1556, 162, 288),
       QRect(-949, 50, 819, 1456)},
  };
  for (const Case& c : cases) {
    const ZoomPlacement placement = zoomPlacement(c.centre, c.click, c.target);
    EXPECT_EQ(placement.origin, c.origin) << c.name << ": origin " << rectText(placement.origin);
    EXPECT_EQ(placement.zoom, c.zoom) << c.name << ": zoom " << rectText(placement.zoom);
    // These two checks hold for every case whatever the exact numbers, so a rounding change that
    // moves a rect off its screen fails here even when the expected rects are updated.
    EXPECT_TRUE(c.click.contains(placement.origin)) << c.name << ": the origin left its screen";
    EXPECT_TRUE(c.target.contains(placement.zoom)) << c.name << ": the picture left its screen";
  }
}

TEST(ZoomClickGeometryTest, AGazeOnNoScreenZoomsOnTheNearestOne) {
  // A landscape primary and a portrait screen to its right, covering x 1920 to 3000 and y 0 to
  // 1920.
  const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1080, 1920)};
  const struct Case {
    const char* name;
    QPoint point;
    int screen;
  } cases[] = {
      {"on the primary", {100, 100}, 0},
      {"on the portrait screen's lower part", {2000, 1500}, 1},
      {"below the primary, nearer to it than to the portrait screen", {1000, 1500}, 0},
      {"left of the desktop", {-30, 500}, 0},
      {"right of the desktop", {3100, 100}, 1},
  };
  // Worked distances: (1000, 1500) is 420 below the primary but 920 left of the portrait screen,
  // so it maps to 0. (3100, 100) is 100 right of the portrait screen's edge at 3000, so it maps to
  // 1.
  for (const Case& c : cases) {
    EXPECT_EQ(screenIndexForPoint(screens, c.point), c.screen) << c.name;
  }
  // With no screens there is no index to give, and -1 is expected.
  EXPECT_EQ(screenIndexForPoint({}, QPoint(0, 0)), -1) << "no screen at all";
}

}  // namespace
}  // namespace ravix
