// A person who can move only their eyes clicks their own program through Ravix's left toolbar of
// the shipped layout: a dwell clicks left, Right Click makes the next dwell a right click, Double
// Click a double click. Each click must land where the person looked, within one degree. A gaze
// that rests on where it clicked clicks no more, and the look beyond the screen's edge that opens
// a toolbar clicks nothing: the display's every button press is counted, on whatever window.
#include <chrono>

#include "GazeJourney.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::buttonPress;
using eyesim::journey::buttonRelease;
using eyesim::journey::kindIs;

// A dwell is 1.5 s; a click may take a few, as the cursor settles first.
constexpr auto kClickLimit = 20s;

// A resting look that must click nothing more: several dwell times.
constexpr auto kRestingLook = 4500ms;

TEST_F(GazeJourney, ADwellClicksLeftOnceWhereThePersonLooksAndALookBeyondTheEdgeClicksNothing) {
  ASSERT_NO_FATAL_FAILURE(begin("left-click", JourneySetup{}));
  const std::size_t mark = client().mark();
  const TargetSpot point = client().screenPoint(150, 120);
  person().lookAt(point);
  const Found click =
      client().waitForSequence({buttonPress(1), buttonRelease(1)}, mark, kClickLimit);
  ASSERT_TRUE(click) << click.report() << journal();
  EXPECT_NEAR_POINT(client().matchingSince(mark, buttonPress(1)).front(), point,
                    kClickTolerancePix);
  EXPECT_NEAR_POINT(*click, point, kClickTolerancePix);

  // The person keeps looking there, as one does who waits to see what the click did.
  person().keepLooking(kRestingLook);
  const auto screenPresses = [&](std::size_t since) {
    return client().matchingSince(since, kindIs("screen-press"));
  };
  ASSERT_FALSE(screenPresses(mark).empty())
      << "the display's button presses are not recorded (no X Input 2?)" << journal();
  EXPECT_EQ(screenPresses(mark).size(), 1u) << "the gaze resting where it clicked clicked again:\n"
                                            << client().linesSince(mark) << journal();

  // A look beyond the left edge opens the toolbar there, and goes on for several dwell times.
  const std::size_t beforeEdge = client().mark();
  person().lookBeyondEdgeAt("RIGHT_CLICK");
  person().keepLooking(kRestingLook);
  EXPECT_TRUE(screenPresses(beforeEdge).empty()) << "the look beyond the screen's edge clicked:\n"
                                                 << client().linesSince(beforeEdge) << journal();
  person().rest();
}

TEST_F(GazeJourney, RightClickMakesTheNextDwellARightClickWhereThePersonLooks) {
  ASSERT_NO_FATAL_FAILURE(begin("right-click", JourneySetup{}));
  ASSERT_STEP(person().selectButton("RIGHT_CLICK"));
  const std::size_t mark = client().mark();
  const TargetSpot point = client().screenPoint(420, 300);
  person().lookAt(point);
  const Found click =
      client().waitForSequence({buttonPress(3), buttonRelease(3)}, mark, kClickLimit);
  ASSERT_TRUE(click) << click.report() << journal();
  EXPECT_NEAR_POINT(client().matchingSince(mark, buttonPress(3)).front(), point,
                    kClickTolerancePix);
  EXPECT_TRUE(client().matchingSince(mark, buttonPress(1)).empty())
      << "a left click came before the right one:\n"
      << client().linesSince(mark);
}

TEST_F(GazeJourney, DoubleClickMakesTheNextDwellTwoLeftClicksWhereThePersonLooks) {
  ASSERT_NO_FATAL_FAILURE(begin("double-click", JourneySetup{}));
  ASSERT_STEP(person().selectButton("DOUBLE_LEFT_CLICK"));
  const std::size_t mark = client().mark();
  const TargetSpot point = client().screenPoint(300, 220);
  person().lookAt(point);
  const Found second = client().waitForSequence(
      {buttonPress(1), buttonRelease(1), buttonPress(1), buttonRelease(1)}, mark, kClickLimit);
  ASSERT_TRUE(second) << second.report() << journal();
  const auto presses = client().matchingSince(mark, buttonPress(1));
  ASSERT_GE(presses.size(), 2u);
  for (const ClientRecord& press : {presses[0], presses[1]}) {
    EXPECT_NEAR_POINT(press, point, kClickTolerancePix);
  }
  // The two clicks of one double click come close together, as the program's double-click time
  // (commonly 400 ms) needs.
  EXPECT_LT(presses[1].ms - presses[0].ms, 400.0) << client().linesSince(mark);
}

}  // namespace
}  // namespace ravix::journeys
