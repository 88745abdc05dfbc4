// The calibration every gaze journey starts with: the simulated user calibrates Ravix through its
// calibration screen, opened by the person's calibration hot key, and the cursor then follows the
// gaze within one degree between the targets. The calibration is kept for the journeys (the CTest
// fixture ravix_journey_calibration), so each of them starts calibrated as a person's Ravix does.
#include <gtest/gtest.h>

#include <QFile>
#include <cstdio>
#include <string>

#include "JourneyRavix.h"

namespace ravix::journeys {
namespace {

constexpr double kMaxErrorDeg = 1.0;

TEST(JourneyCalibration, TheSimulatedUserCalibratesRavixForTheJourneys) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs $DISPLAY";
  // A calibration of an earlier run never passes for this one's.
  QFile::remove(journeyCalibrationFile());
  std::string whyNot, report;
  const bool calibrated = calibrateForJourneys(kMaxErrorDeg, &whyNot, &report);
  std::printf("%s", report.c_str());
  ASSERT_TRUE(calibrated) << whyNot;
  EXPECT_TRUE(QFile::exists(journeyCalibrationFile()));
}

}  // namespace
}  // namespace ravix::journeys
