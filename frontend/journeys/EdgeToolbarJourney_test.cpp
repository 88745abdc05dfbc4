// A person who can move only their eyes opens the toolbar of each of the four screen edges, by
// looking beyond the edge at its hot spot, on a layout with a toolbar on every edge; the top one
// (the active window's row) opens too once the desktop is in front, where a person looks for the
// way back to their program.
#include <chrono>
#include <cstdlib>

#include "GazeJourney.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::driver::ScreenEdge;

// One tab on each edge, each holding buttons no other tab has (the person finds a tab by one of
// its buttons). The right and bottom hot spots stay clear of the rest window (lower right quarter)
// and of the top one (the right 15 % of the top edge).
constexpr char kFourEdgesLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Toolbar>
  <TAB><COLOR>blue</COLOR>
    <HOTSPOT><COLOR>blue</COLOR><EDGE>LEFT</EDGE><POS_PERCENT>0.3</POS_PERCENT>
      <EDGE_PERCENT>0.4</EDGE_PERCENT><ON_SCREEN_PERCENT>0.05</ON_SCREEN_PERCENT>
      <OFF_SCREEN_PERCENT>0.10</OFF_SCREEN_PERCENT><OPACITY>0.7</OPACITY></HOTSPOT>
    <ROW><ID>SETTINGS</ID>
      <BUTTON><ID>SHOW_SETTINGS</ID></BUTTON><BUTTON><ID>SHOW_DESKTOP</ID></BUTTON></ROW>
  </TAB>
  <TAB><COLOR>dark red</COLOR>
    <HOTSPOT><COLOR>dark red</COLOR><EDGE>TOP</EDGE><POS_PERCENT>0.85</POS_PERCENT>
      <EDGE_PERCENT>0.15</EDGE_PERCENT><ON_SCREEN_PERCENT>0.02</ON_SCREEN_PERCENT>
      <OFF_SCREEN_PERCENT>0.20</OFF_SCREEN_PERCENT><OPACITY>0.6</OPACITY></HOTSPOT>
    <ROW><ID>ACTIVE</ID><ACTIVE_WINDOW>true</ACTIVE_WINDOW><COLLAPSIBLE>true</COLLAPSIBLE>
      <BUTTON><ID>MINIMIZE_ACTIVE_WINDOW</ID></BUTTON><BUTTON><ID>MAXIMIZE_ACTIVE_WINDOW</ID></BUTTON>
      <BUTTON><ID>CLOSE_ACTIVE_WINDOW</ID></BUTTON></ROW>
  </TAB>
  <TAB><COLOR>green</COLOR>
    <HOTSPOT><COLOR>green</COLOR><EDGE>RIGHT</EDGE><POS_PERCENT>0.1</POS_PERCENT>
      <EDGE_PERCENT>0.3</EDGE_PERCENT><ON_SCREEN_PERCENT>0.05</ON_SCREEN_PERCENT>
      <OFF_SCREEN_PERCENT>0.10</OFF_SCREEN_PERCENT><OPACITY>0.7</OPACITY></HOTSPOT>
    <ROW><ID>MOUSE</ID>
      <BUTTON><ID>RIGHT_CLICK</ID></BUTTON><BUTTON><ID>DOUBLE_LEFT_CLICK</ID></BUTTON></ROW>
  </TAB>
  <TAB><COLOR>purple</COLOR>
    <HOTSPOT><COLOR>purple</COLOR><EDGE>BOTTOM</EDGE><POS_PERCENT>0.1</POS_PERCENT>
      <EDGE_PERCENT>0.3</EDGE_PERCENT><ON_SCREEN_PERCENT>0.05</ON_SCREEN_PERCENT>
      <OFF_SCREEN_PERCENT>0.10</OFF_SCREEN_PERCENT><OPACITY>0.7</OPACITY></HOTSPOT>
    <ROW><ID>EYE</ID>
      <BUTTON><ID>SHOW_LIVE_VIEW</ID></BUTTON><BUTTON><ID>PAUSE_EYE_TRACKING</ID></BUTTON></ROW>
  </TAB>
</Toolbar>
)";

// How far a toolbar that stands at its edge may be from it: a border's width.
constexpr int kAtEdgeTolerancePix = 4;

struct EdgeCase {
  const char* edgeName;
  ScreenEdge edge;
  const char* buttonOfItsTab;
};

constexpr EdgeCase kEdges[] = {
    {"left", ScreenEdge::Left, "SHOW_DESKTOP"},
    {"top", ScreenEdge::Top, "MINIMIZE_ACTIVE_WINDOW"},
    {"right", ScreenEdge::Right, "RIGHT_CLICK"},
    {"bottom", ScreenEdge::Bottom, "PAUSE_EYE_TRACKING"},
};

// How far the toolbar's outer side is from its screen edge.
int distanceFromEdge(const PixelRect& toolbar, ScreenEdge edge, int screenW, int screenH) {
  switch (edge) {
    case ScreenEdge::Left:
      return std::abs(toolbar.xPix);
    case ScreenEdge::Top:
      return std::abs(toolbar.yPix);
    case ScreenEdge::Right:
      return std::abs(screenW - (toolbar.xPix + toolbar.widthPix));
    case ScreenEdge::Bottom:
      return std::abs(screenH - (toolbar.yPix + toolbar.heightPix));
  }
  return -1;
}

TEST_F(GazeJourney, TheToolbarOfEachScreenEdgeOpensAtItsEdgeAndTheTopOneAlsoOverTheDesktop) {
  JourneySetup setup;
  setup.ravix.layoutName = QStringLiteral("JourneyFourEdges.xml");
  setup.ravix.layoutText = QByteArray(kFourEdgesLayout);
  ASSERT_NO_FATAL_FAILURE(begin("four-edges", setup));

  const auto opensAtItsEdge = [&](const EdgeCase& at, const std::string& when) {
    const Step opened = person().openToolbarOf(at.buttonOfItsTab);
    ASSERT_TRUE(opened) << "the " << at.edgeName << " toolbar " << when << ": " << opened.report()
                        << journal();
    const PixelRect toolbar = *person().openToolbar();
    EXPECT_LE(distanceFromEdge(toolbar, at.edge, person().screenWidth(), person().screenHeight()),
              kAtEdgeTolerancePix)
        << "the " << at.edgeName << " toolbar " << when << " stands at " << rectText(toolbar)
        << ", away from its edge of the " << person().screenWidth() << "x"
        << person().screenHeight() << " screen" << journal();
    person().rest();
  };
  for (const EdgeCase& at : kEdges) {
    ASSERT_NO_FATAL_FAILURE(opensAtItsEdge(at, "with the person's program in front"));
  }

  // The desktop in front, as after the last window was put away: the window row's toolbar, the
  // way back, still opens.
  const std::size_t mark = client().mark();
  ASSERT_STEP(person().selectButton("SHOW_DESKTOP"));
  const Found hidden = client().waitFor(eyesim::journey::kindIs("unmap"), mark, 15s);
  ASSERT_TRUE(hidden) << "after Show Desktop: " << hidden.report() << journal();
  ASSERT_NO_FATAL_FAILURE(opensAtItsEdge(kEdges[1], "with the desktop in front"));
}

}  // namespace
}  // namespace ravix::journeys
