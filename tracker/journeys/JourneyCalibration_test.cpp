// A new user's first calibration, end to end under Xvfb with openbox, and the calibration every
// tracker journey starts with. Vistrel runs on the simulated camera with the tracker's own image
// processing and no calibration; the person has no calibration yet, so their eyes cannot press a
// button: a helper presses Calibrate in the main window with the mouse, where the person sees it.
// The calibration driver plays the person on the tracker's own calibration screen, finding each
// target on the screen and making the simulated eye look at it. The calibration is accepted (good
// scores need no decision), written to the user's file, eye control comes on, and Vistrel shows
// its Eye Tools panel in the screen's lower right corner and keeps running. Afterwards the cursor
// follows the simulated gaze within a degree and a half between the targets. The calibration and
// Vistrel's log are kept for the journeys (the CTest fixture vistrel_journey_calibration).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <string>

#include "DriverMeasurement.h"
#include "JourneyVistrel.h"
#include "TrackerJourney.h"

namespace vistrel::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::pollUntil;

// The mean distance between the cursor and the gaze at points between the targets, in degrees.
constexpr double kAccuracyLimitDeg = 1.5;
// How long Vistrel must keep running with its Eye Tools panel shown (it ended within 4 s when
// changing the view left its modal loop).
constexpr auto kKeepsRunning = 8s;

bool keep(const QString& from, const QString& to) {
  QDir().mkpath(QFileInfo(to).path());
  QFile::remove(to);
  return QFile::copy(from, to);
}

class TrackerJourneyCalibration : public TrackerJourney {};

TEST_F(TrackerJourneyCalibration,
       CalibrateInTheMainWindowIsAcceptedAndEyeToolsShowsWhileVistrelRuns) {
  // A calibration of an earlier run never passes for this one's.
  QFile::remove(journeyCalibrationFile());
  QFile::remove(journeyCalibrationLog());
  ASSERT_NO_FATAL_FAILURE(begin("calibration", newUserCalibrationSetup()));
  const auto buttons = mainView();
  ASSERT_TRUE(buttons);
  const auto mainWindow = vistrel().mainWindowRect();
  ASSERT_TRUE(mainWindow);

  const std::unique_ptr<QProcess> driver = startCalibrationByAHelper(*buttons);
  ASSERT_TRUE(driver);

  const QString calibration = vistrel().calibrationPath();
  const bool written =
      pollUntil([&] { return QFile::exists(calibration) || vistrel().hasEnded(); }, 150s, 200ms) &&
      QFile::exists(calibration);
  driver->kill();
  driver->waitForFinished(5000);
  ASSERT_TRUE(written) << "waited 150 s for the calibration to be accepted and written to "
                       << calibration.toStdString()
                       << (vistrel().windowRect("Calibration Scoring")
                               ? " (the scores needed the person's decision)"
                               : "")
                       << situation();
  person().note("the calibration is written", calibration.toStdString());

  // The Eye Tools panel: the main window, smaller, in the lower right corner.
  std::optional<PixelRect> panel;
  const auto inTheCorner = [&] {
    panel = vistrel().mainWindowRect();
    return panel && inLowerRightCorner(*panel, *mainWindow);
  };
  EXPECT_TRUE(pollUntil(inTheCorner, 15s, 100ms))
      << "waited 15 s for the Eye Tools panel in the lower right corner after the calibration; "
         "Vistrel's window is "
      << (panel ? rectText(*panel) : std::string("not on the screen")) << situation();
  // It stays there, and Vistrel with it.
  person().keepLooking(kKeepsRunning);
  EXPECT_FALSE(vistrel().hasEnded())
      << "Vistrel " << vistrel().howItRuns() << " within " << kKeepsRunning.count()
      << " s of showing Eye Tools after the calibration" << situation();
  EXPECT_TRUE(inTheCorner()) << "Eye Tools went from the corner; Vistrel's window is "
                             << (panel ? rectText(*panel) : std::string("not on the screen"))
                             << situation();
  ASSERT_FALSE(HasFailure());

  std::string report;
  const auto accuracy = measureBetweenTargets(&report);
  std::printf("%s", report.c_str());
  ASSERT_TRUE(accuracy) << "the driver gave no accuracy:\n" << report << situation();
  ASSERT_LT(*accuracy, kAccuracyLimitDeg) << report;

  ASSERT_TRUE(keep(calibration, journeyCalibrationFile()))
      << "cannot keep the calibration as " << journeyCalibrationFile().toStdString();
  std::string whyNot;
  EXPECT_EQ(vistrel().end(&whyNot), 0)
      << "Vistrel did not end in order on the end message: " << whyNot << situation();
  const QString log = vistrel().userFolder() + QStringLiteral("/Log.txt");
  EXPECT_TRUE(keep(log, journeyCalibrationLog())) << "cannot keep " << log.toStdString();
}

}  // namespace
}  // namespace vistrel::journeys
