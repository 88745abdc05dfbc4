// A person calibrates again and again in one running Ravix on a busy machine (two cores shared
// with four busy loops, Ravix and the simulated person on them too): every calibration is put in
// force without an offer to calibrate again, and afterwards the cursor follows their gaze within a
// degree at nine points that are not targets. A busy machine once made Ravix collect a target
// before the screen showed it there, and the calibration came out a target spacing off.
//
// It loads two cores and plays its calibrations in real time, so it runs alone (RUN_SERIAL): two
// calibrations, about two minutes. MORVANE_JOURNEY_CALIBRATIONS=<n> makes n of them.
#include <QByteArray>
#include <chrono>
#include <cstdio>
#include <string>

#include "BusyCores.h"
#include "CalibrationSteps.h"
#include "GazeJourney.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::BusyCores;
using eyesim::journey::largestPatch;
using eyesim::journey::pollUntil;

constexpr double kMaxErrorDeg = 1.0;
constexpr int kCalibrations = 2;

int calibrationsToMake() {
  bool ok = false;
  const int wanted = qEnvironmentVariableIntValue("MORVANE_JOURNEY_CALIBRATIONS", &ok);
  return ok && wanted > 0 ? wanted : kCalibrations;
}

TEST_F(GazeJourney, EveryCalibrationOnABusyMachineFollowsTheGazeWithinADegree) {
  // Before Ravix starts, so that it runs on the busy cores too.
  BusyCores busy;
  std::string whyNot;
  ASSERT_TRUE(busy.ok(&whyNot)) << whyNot;
  ASSERT_NO_FATAL_FAILURE(begin("calibrations-under-load", JourneySetup{}));
  const QString saved = ravix().profileFolder() + QLatin1Char('/') + kCalibrationFileName;
  const QString looks = ravix().dataFolder() + QStringLiteral("/calibration-driver.txt");
  const PixelRect screen{0, 0, person().screenWidth(), person().screenHeight()};
  const int count = calibrationsToMake();
  std::string report;
  for (int run = 1; run <= count; ++run) {
    const std::string which = "calibration " + std::to_string(run) + " of " + std::to_string(count);
    const QByteArray before = fileBytes(saved);
    {
      CalibratingLooks looking(looks);
      ASSERT_TRUE(looking.started()) << "the calibration driver did not start";
      ASSERT_TRUE(ravix().openCalibrationScreenByHotKey(&whyNot)) << which << ": " << whyNot;
      bool offered = false;
      const bool ended = pollUntil(
          [&] {
            const auto yellow = largestPatch(person().display(), screen, kOfferYellow);
            offered = yellow && yellow->pixels >= kOfferButtonPixels;
            return offered || (!ravix().coversTheScreen() && fileBytes(saved) != before);
          },
          180s, 200ms);
      ASSERT_TRUE(ended) << "waited 180 s for " << which << " to be saved (" << busy.describe()
                         << ")" << journal();
      ASSERT_FALSE(offered) << which << " came out far off: Ravix offers to calibrate again ("
                            << busy.describe() << "); see " << ravix().keepForReading()
                            << journal();
    }
    ASSERT_TRUE(pollUntil([&] { return ravix().showsOnlyItsHotSpots(); }, 60s, 100ms))
        << "the calibration screen and the toolbar out after " << which << " did not go"
        << journal();
    const std::string when = "after " + which + " (" + busy.describe() + ")";
    const auto worst = worstBetweenTargetsDeg(when.c_str(), &whyNot, &report);
    ASSERT_TRUE(worst) << whyNot;
    std::printf("%s", report.c_str());
    report.clear();
    EXPECT_LT(*worst, kMaxErrorDeg) << "the cursor strays from the gaze " << when << journal();
  }
}

}  // namespace
}  // namespace ravix::journeys
