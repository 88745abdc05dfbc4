// The frame of a tracker journey: Vistrel calibrated and running on this test's display, its main
// window on the screen, the simulated person ready to use it with their eyes alone (Vistrel moves
// the cursor to their gaze and clicks where they dwell), and, when the journey needs one, the
// person's own program (the recording client). A journey reads as the person's steps and checks
// what they brought about:
//
//   TEST_F(TrackerJourney, ThePersonOpensTheExitQuestion) {
//     ASSERT_NO_FATAL_FAILURE(begin("exit", TrackerJourneySetup{}));
//     const auto buttons = mainView();
//     ASSERT_TRUE(buttons);
//     ASSERT_STEP(dwellOn("Exit", buttons->exit,
//                         windowSign("the exit question", "Exit?"), kDwellLimit));
//   }
//
// A journey that fails keeps Vistrel's data folder (its log) and says where, and prints the
// person's steps, the windows on the screen and, with a client, what it recorded. Everything is
// ended when the test ends, failed or not.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "JourneyStep.h"
#include "JourneyVistrel.h"
#include "RecordingClient.h"
#include "SimulatedPerson.h"
#include "VistrelScreen.h"

namespace vistrel::journeys {

using eyesim::journey::ClientOptions;
using eyesim::journey::ClientRecord;
using eyesim::journey::Clock;
using eyesim::journey::Found;
using eyesim::journey::PersonOptions;
using eyesim::journey::RecordingClient;
using eyesim::journey::Sign;
using eyesim::journey::SimulatedPerson;
using eyesim::journey::Step;

// How far the cursor (and a click) may lie from the point looked at: about one degree of the
// simulated user's view at 55 cm (the accuracy the calibration is held to), in pixels of the test
// displays.
inline constexpr double kGazeTolerancePix = 40.0;

// How long a dwell on a button may take to bring its effect: the eyes' way there, the user's dwell
// time (1.5 s), the window the button opens, on a busy machine.
inline constexpr std::chrono::seconds kDwellLimit{20};

// How many pixels of a button's middle must change for the person to see another state.
inline constexpr int kSeenChangePixels = 40;

struct TrackerJourneySetup {
  VistrelSetup vistrel;
  // Whether the person's own program runs (the recording client), and where.
  bool withClient = false;
  ClientOptions client = [] {
    ClientOptions options;
    options.xPix = 60;
    options.yPix = 560;
    options.widthPix = 300;
    options.heightPix = 240;
    return options;
  }();
  // The person rests their eyes on a small window in the upper left, clear of Vistrel's main
  // window (the screen's middle), its Eye Tools panel (the lower right corner), its dialogs
  // (centred) and the person's program.
  PersonOptions person = [] {
    PersonOptions options;
    options.withRestWindow = true;
    options.restXFraction = 0.12;
    options.restYFraction = 0.12;
    return options;
  }();
};

// A new user's first calibration: no calibration yet, eye control off, and no click method
// (kCalibrationSettings), so the looks of the calibration and of what follows click nothing.
inline TrackerJourneySetup newUserCalibrationSetup() {
  TrackerJourneySetup setup;
  setup.vistrel.calibrated = false;
  setup.vistrel.eyeControl = false;
  setup.vistrel.userSettings = kCalibrationSettings;
  return setup;
}

// Asserts a step, printing its report and the journey's state when it failed.
#define ASSERT_STEP(step)                                              \
  do {                                                                 \
    const ::eyesim::journey::Step journeyStep_ = (step);               \
    ASSERT_TRUE(journeyStep_) << journeyStep_.report() << situation(); \
  } while (false)

class TrackerJourney : public ::testing::Test {
 protected:
  // Starts Vistrel, the person and (with `withClient`) the client for the journey `name`; a
  // failure ends the test.
  void begin(const std::string& name, const TrackerJourneySetup& setup);
  void TearDown() override;

  // The main view's buttons as the person sees them now; nothing, with the test failed, when the
  // main window does not show them.
  std::optional<MainViewButtons> mainView();
  // A new user's calibration started as a helper starts it: the simulated user's calibration
  // driver looks at each target Vistrel shows (for 200 s at most), and the helper clicks the
  // main view's Calibrate with the mouse (without a calibration the gaze cannot press it). The
  // running driver, or nothing with the test failed.
  std::unique_ptr<QProcess> startCalibrationByAHelper(const MainViewButtons& buttons);
  // Opens the Eye Tools panel by a dwell on the main view's Eye Tools, and waits until it stands
  // in the screen's lower right corner, smaller than the main window; its place, or nothing with
  // the test failed. Then checks that Vistrel keeps running with it for `watch`.
  std::optional<PixelRect> openEyeTools(Clock::duration watch = std::chrono::seconds(5));
  // Whether Vistrel's window stands in the lower right corner (within the 10 mm margin of the
  // Eye Tools views), smaller than `mainWindow`.
  bool inLowerRightCorner(const PixelRect& window, const PixelRect& mainWindow) const;
  // Looks at the middle of `target` (a button) until `sign` is seen: a dwell there clicks it. As
  // a person does, they look a little beside the middle when the cursor rests off the button,
  // and when the dwell brought nothing in half the time, they look away and dwell again.
  Step dwellOn(const std::string& what, const PixelRect& target, const Sign& sign,
               Clock::duration limit = kDwellLimit);
  // Dwells on a button until its middle (middleOf) shows something else than while the cursor
  // first stood on it (hover shading shown), and shows it still: at least `minPixels` pixels
  // changed. The button's middle as it then looks, or nothing with the test failed.
  std::optional<std::vector<std::uint32_t>> dwellUntilItChanges(const std::string& what,
                                                                const PixelRect& button,
                                                                const std::string& change,
                                                                int minPixels);
  // Where the person looks to bring the cursor onto `target`: its middle, moved by how far the
  // cursor rests from there (the eyes follow the cursor they see).
  TargetSpot aimAt(const std::string& what, const PixelRect& target);
  // Where the cursor comes to rest near `near` (still over 300 ms, within three gaze tolerances of
  // its middle), looked at from 200 ms after the call and, with `movedFrom`, once it has moved at
  // least `minMovePix` from there; nothing when it did not within `limit`.
  std::optional<TargetSpot> restingCursor(const PixelRect& near, Clock::duration limit,
                                          std::optional<TargetSpot> movedFrom = std::nullopt,
                                          double minMovePix = 0.0);
  // Looks at the resting place until the cursor is there (5 s at most).
  void lookAway();
  // Rests the eyes on the rest window (where a dwell clicks nothing of Vistrel's).
  void rest() { person_->rest(); }

  // Ends Vistrel as another program of the machine does, by the end message to its window
  // titled "Vistrel" (whatever view or window it shows), and checks that it ended in order: exit
  // code 0, and its log says it was asked and then shut down.
  void endAsAnotherProgramDoes();

  // Signs a step can wait for.
  Sign windowSign(const std::string& what, const std::string& title);
  Sign windowGoneSign(const std::string& what, const std::string& title);
  Sign cursorNearSign(TargetSpot point);

  // The journey's state for a failure message: the person's steps, the windows on the screen and
  // Vistrel's state.
  std::string situation();

  JourneyVistrel& vistrel() { return *vistrel_; }
  SimulatedPerson& person() { return *person_; }
  RecordingClient& client() { return *client_; }
  std::string journal() const { return person_ ? person_->journal() : std::string(); }

 private:
  std::unique_ptr<JourneyVistrel> vistrel_;
  std::unique_ptr<SimulatedPerson> person_;
  std::unique_ptr<RecordingClient> client_;
};

}  // namespace vistrel::journeys
