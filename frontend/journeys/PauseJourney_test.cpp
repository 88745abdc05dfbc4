// A person who can move only their eyes pauses eye tracking with the pause button of the shipped
// layout's left toolbar, so they can read without the cursor following and without clicking, and
// later resumes it by gaze alone: looking beyond the edge at that toolbar's hot spot.
#include <chrono>

#include "GazeJourney.h"
#include "JourneyStep.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::buttonPress;
using eyesim::journey::buttonRelease;
using eyesim::journey::pollUntil;

// The profile's dwell time (the default): a look of three of them would click three times.
constexpr auto kPauseDwell = 1500ms;
constexpr const char* kPausedNotice = "Ravix - Eye tracking paused";

TEST_F(GazeJourney, ThePersonPausesEyeTrackingAndResumesItByGaze) {
  ASSERT_NO_FATAL_FAILURE(begin("pause", JourneySetup{}));
  const TargetSpot before = client().screenPoint(120, 100);
  ASSERT_STEP(person().lookUntil(before, cursorNear(person(), before), 10s));

  ASSERT_STEP(person().selectButton("PAUSE_EYE_TRACKING"));
  const std::size_t paused = client().mark();
  // The paused state is on the screen, tray or not (these displays have none).
  EXPECT_TRUE(pollUntil([&] { return ravix().windowShown(kPausedNotice); }, 10s, 100ms))
      << "nothing on the screen says that eye tracking is paused" << journal();
  const TargetSpot reading = client().screenPoint(450, 330);
  person().lookAt(reading);
  person().keepLooking(3 * kPauseDwell);
  const TargetSpot cursor = person().cursor();
  EXPECT_GT(std::hypot(cursor.xPix - reading.xPix, cursor.yPix - reading.yPix), kClickTolerancePix)
      << "the cursor followed the gaze to (" << reading.xPix << ", " << reading.yPix
      << ") while eye tracking was paused: it is at (" << cursor.xPix << ", " << cursor.yPix << ")"
      << journal();
  EXPECT_TRUE(client().matchingSince(paused, buttonPress(1)).empty() &&
              client().matchingSince(paused, buttonPress(3)).empty())
      << "a click landed while eye tracking was paused:\n"
      << client().linesSince(paused) << journal();

  // The way back: a look beyond the edge at the pause button's hot spot, which also brings its
  // toolbar out.
  ASSERT_STEP(person().openToolbarOf("PAUSE_EYE_TRACKING"));
  const std::size_t resumed = client().mark();
  EXPECT_TRUE(pollUntil([&] { return !ravix().windowShown(kPausedNotice); }, 10s, 100ms))
      << "the notice of the pause stayed after resuming" << journal();
  ASSERT_STEP(person().lookUntil(reading, cursorNear(person(), reading), 15s));
  const Found click = client().waitForSequence({buttonPress(1), buttonRelease(1)}, resumed, 20s);
  ASSERT_TRUE(click) << "after resuming: " << click.report() << journal();
  EXPECT_NEAR_POINT(*click, reading, kClickTolerancePix);
}

}  // namespace
}  // namespace ravix::journeys
