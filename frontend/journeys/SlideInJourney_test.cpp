// A person who keeps looking beyond the screen's edge, at the hot spot, while the toolbar slides
// in: the toolbar's buttons at the edge come under that resting gaze, and its dwells must select
// none of them (the hook library keeps its cursor and clicks on the screen, at the edge). Once
// the person has looked elsewhere and comes back to the button there, it is theirs to choose.
#include <chrono>
#include <string>

#include "GazeJourney.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::driver::ScreenEdge;
using eyesim::journey::buttonPress;

// The profile's dwell time (the default).
constexpr auto kDwell = 1500ms;
constexpr auto kToolbarLimit = 15s;

TEST_F(GazeJourney, ToolbarButtonsThatSlideInUnderTheRestingGazeSelectNothingUnasked) {
  ASSERT_NO_FATAL_FAILURE(begin("slide-in", JourneySetup{}));
  const auto place = person().layout().find("RIGHT_CLICK");
  ASSERT_TRUE(place);
  ASSERT_EQ(person().layout().tabs[place->tab].hotSpot->edge, ScreenEdge::Left)
      << "the shipped layout's mouse row is on the left";
  const std::size_t mark = client().mark();

  // The person looks beyond the edge until the toolbar stands, and keeps looking there for
  // three dwell times.
  ASSERT_STEP(person().openToolbarOf("RIGHT_CLICK"));
  const PixelRect opened = *person().openToolbar();
  const TargetSpot resting = person().cursor();
  person().keepLooking(3 * kDwell + 500ms);

  // A selected button slides the toolbar out (it hides on a click), and arms a click for the
  // person's program, which the gaze resting at the edge would then click.
  const auto standing = person().toolbarNowOf("RIGHT_CLICK");
  EXPECT_TRUE(standing && standing->xPix == opened.xPix && standing->widthPix == opened.widthPix)
      << "a button that slid in under the resting gaze (cursor at " << resting.xPix << ", "
      << resting.yPix << ") was selected unasked: the toolbar that stood at " << rectText(opened)
      << " stands " << (standing ? "at " + rectText(*standing) : std::string("nowhere"))
      << journal();
  const auto received = client().matchingSince(
      mark, RecordMatch{"a click or key", [](const ClientRecord& r) {
                          return r.kind == "button-press" || r.kind == "key-press";
                        }});
  EXPECT_TRUE(received.empty()) << "the person's program received input nobody asked for:\n"
                                << client().linesSince(mark) << journal();

  // Elsewhere and back: the buttons at the edge are the person's to choose (Right Click, at the
  // edge's end of its strip, shows its effect in the program).
  ASSERT_STEP(person().lookUntil(
      person().restingPlace(),
      {"the left toolbar to slide out", [&] { return !person().toolbarNowOf("RIGHT_CLICK"); }},
      kToolbarLimit));
  ASSERT_STEP(person().selectButton("RIGHT_CLICK"));
  const std::size_t beforeClick = client().mark();
  const TargetSpot point = client().screenPoint(200, 150);
  person().lookAt(point);
  const Found press = client().waitFor(buttonPress(3), beforeClick, 20s);
  ASSERT_TRUE(press) << "after choosing Right Click: " << press.report() << journal();
  EXPECT_NEAR_POINT(*press, point, kClickTolerancePix) << journal();
  person().rest();
}

}  // namespace
}  // namespace ravix::journeys
