// The person pauses and resumes eye control with their eyes: a dwell on Play/Pause in the main
// window pauses it, which the button shows; while paused the cursor no longer follows the gaze
// elsewhere; a dwell on the same button (the one place a paused gaze still reaches) resumes it,
// the button shows that too, and the cursor follows the gaze again.
#include "TrackerJourney.h"

namespace vistrel::journeys {
namespace {

using namespace std::chrono_literals;

// How long the person looks elsewhere while paused: the cursor followed within a few frames.
constexpr auto kPausedWatch = 3s;

TEST_F(TrackerJourney, ThePersonPausesAndResumesEyeControlByDwellingOnPlayPause) {
  ASSERT_NO_FATAL_FAILURE(begin("pause-play", TrackerJourneySetup{}));
  const auto buttons = mainView();
  ASSERT_TRUE(buttons);
  const PixelRect button = buttons->playPause;

  const auto paused =
      dwellUntilItChanges("Play/Pause", button, "the button to show it paused", kSeenChangePixels);
  ASSERT_TRUE(paused);
  // Paused: the cursor stays on the button while the person looks elsewhere.
  rest();
  person().keepLooking(kPausedWatch);
  const TargetSpot cursor = person().cursor();
  ASSERT_TRUE(button.contains(cursor.xPix, cursor.yPix))
      << "paused, the cursor left Play/Pause " << rectText(button) << " for (" << cursor.xPix
      << ", " << cursor.yPix << ") while the person looked elsewhere" << situation();

  const auto playing = dwellUntilItChanges("Play/Pause", button,
                                           "the button to show it plays again", kSeenChangePixels);
  ASSERT_TRUE(playing);
  // Playing: the cursor follows the gaze again.
  const TargetSpot restPlace = person().restingPlace();
  ASSERT_STEP(person().lookUntil(restPlace, cursorNearSign(restPlace), 10s));
  EXPECT_FALSE(vistrel().hasEnded()) << "Vistrel " << vistrel().howItRuns() << situation();
}

}  // namespace
}  // namespace vistrel::journeys
