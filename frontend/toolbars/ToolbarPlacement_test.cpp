// Where a toolbar stands on each edge, kept on its screen, and what the manager names it.
#include "ToolbarPlacement.h"

#include <gtest/gtest.h>

#include "Toolbar.h"

namespace ravix {
namespace {

// The size is 200 wide and 400 tall throughout. Along a left or right edge the top is the hot
// spot's y less 200, kept between screen.top() and screen.bottom() - 400; on the primary screen
// bottom() is 1079, so the upper limit is 679. Along a top or bottom edge the left is x less 100,
// at most 1919 - 200 = 1719.
TEST(ToolbarPlacementTest, StandsFlushWithItsEdgeCentredOnItsHotSpotAndOnTheScreen) {
  // Screens: the primary one, and a second one left of it (negative origin).
  const QRect primary(0, 0, 1920, 1080);
  // A screen left of the primary has a negative left, and its right() is -1, so a top toolbar's
  // left is clamped to -1280 .. -201.
  const QRect leftScreen(-1280, 0, 1280, 1024);
  const QSize size(200, 400);
  const struct {
    const char* name;
    int edge;
    QRect screen;
    QPoint spotCentre;
    QPoint hidden;
    QPoint shown;
  } cases[] = {
      {"left, centred", 0, primary, {10, 500}, {-200, 300}, {0, 300}},
      {"right, centred", 1, primary, {1910, 500}, {1919, 300}, {1719, 300}},
      {"top, centred", 2, primary, {960, 5}, {860, -400}, {860, 0}},
      {"bottom, centred", 3, primary, {960, 1075}, {860, 1079}, {860, 679}},
      {"left, near the top: kept on screen", 0, primary, {10, 50}, {-200, 0}, {0, 0}},
      {"left, near the bottom: far side at most at the last row",
       0,
       primary,
       {10, 1070},
       {-200, 679},
       {0, 679}},
      {"top, near the right: far side at most at the last column",
       2,
       primary,
       {1900, 5},
       {1719, -400},
       {1719, 0}},
      {"second screen, left edge", 0, leftScreen, {-1270, 512}, {-1480, 312}, {-1280, 312}},
      {"second screen, top, past its left end",
       2,
       leftScreen,
       {-1300, 5},
       {-1280, -400},
       {-1280, 0}},
      {"taller than the screen: its top stays on the screen",
       1,
       QRect(0, 0, 800, 300),
       {790, 150},
       {799, 0},
       {599, 0}},
  };
  // The taller case gives 150 - 200 = -50; min with 299 - 400 = -101 gives -101, and max with 0
  // keeps the top at 0.
  for (const auto& c : cases) {
    const auto positions = toolbarPositions(c.edge, size, c.screen, c.spotCentre);
    ASSERT_TRUE(positions.has_value()) << c.name;
    EXPECT_EQ(positions->hidden, c.hidden) << c.name;
    EXPECT_EQ(positions->shown, c.shown) << c.name;
  }
  // An edge value of 4 reaches the switch's default, which returns no positions.
  EXPECT_FALSE(toolbarPositions(4, size, primary, {10, 10}).has_value())
      << "an edge value the layout does not know places nothing";
}

// The cases expect TB_, the index, an underscore and whatever follows HS_ in the hot spot's name;
// a name of just HS_ or an empty name leaves the colour part empty.
TEST(ToolbarPlacementTest, ToolbarNamesCarryTheIndexAndTheHotSpotsColour) {
  const struct {
    int index;
    const char* hotSpot;
    const char* toolbar;
  } cases[] = {
      {0, "HS_blue", "TB_0_blue"},
      {1, "HS_dark red", "TB_1_dark red"},
      {12, "HS_", "TB_12_"},
      {2, "", "TB_2_"},  // a hot spot outside a tab has no name
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Toolbar::toolbarName(c.index, QString::fromUtf8(c.hotSpot)),
              QString::fromUtf8(c.toolbar))
        << c.hotSpot;
  }
}

}  // namespace
}  // namespace ravix
