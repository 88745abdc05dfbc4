// Ravix calibrated by the simulated user, end to end under Xvfb with openbox, and the calibration
// every gaze journey starts with. Ravix runs on the simulated device, the person's calibration hot
// key opens the calibration screen, and the calibration driver plays the person, finding each
// target on the screen (never inside Ravix) and making the simulated eye look at it. Afterwards
// the cursor that the hook library moves follows the simulated gaze within one degree at points
// that are no calibration targets, and so it does again after Ravix has been ended by SIGTERM and
// started anew with the calibration it saved. The calibration and the log of that first session
// are kept for the journeys (the CTest fixture ravix_journey_calibration), so each of them starts
// calibrated as a person's Ravix does.
#include <gtest/gtest.h>

#include <QFile>
#include <cstdio>
#include <string>

#include "JourneyRavix.h"

namespace ravix::journeys {
namespace {

constexpr double kMaxErrorDeg = 1.0;

TEST(JourneyCalibration, TheSimulatedUserCalibratesRavixAndTheCursorFollowsAlsoAfterARestart) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs $DISPLAY";
  // A calibration of an earlier run never passes for this one's.
  QFile::remove(journeyCalibrationFile());
  QFile::remove(journeyCalibrationLog());
  std::string whyNot, report;
  const bool calibrated = calibrateForJourneys(kMaxErrorDeg, &whyNot, &report);
  std::printf("%s", report.c_str());
  ASSERT_TRUE(calibrated) << whyNot;
  EXPECT_TRUE(QFile::exists(journeyCalibrationFile()));
}

}  // namespace
}  // namespace ravix::journeys
