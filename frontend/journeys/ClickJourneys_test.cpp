// A person who can move only their eyes clicks their own program through Ravix's left toolbar of
// the shipped layout: a dwell clicks left, Right Click makes the next dwell a right click, Double
// Click a double click. Each click must land where the person looked, within one degree.
#include <chrono>

#include "GazeJourney.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::buttonPress;
using eyesim::journey::buttonRelease;

// A dwell is 1.5 s; a click may take a few, as the cursor settles first.
constexpr auto kClickLimit = 20s;

TEST_F(GazeJourney, ADwellOnTheProgramClicksLeftWhereThePersonLooks) {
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
