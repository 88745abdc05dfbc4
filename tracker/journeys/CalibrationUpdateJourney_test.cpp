// The person corrects a drifted calibration with the calibration update dialog: Eye Tools by a
// dwell in the main window, the panel's Calibration Update by a dwell, and then the gaze drifts
// by 40 mm (another program of the machine moves the applied calibration, as a change of the
// person's posture would): the cursor stands 40 mm beside where they look. The person looks at
// the centre of the dialog's target; the dwell clicks where the drifted cursor stands, and the
// dialog takes that click as the drift: the cursor comes back to the gaze, also at a point that
// is not the target, and the corrected calibration is written to the user's file at once. OK
// by a dwell closes the dialog and Vistrel runs on.
#include <SondrelAPI.h>

#include <QFile>

#include "TrackerJourney.h"

namespace vistrel::journeys {
namespace {

using namespace std::chrono_literals;

constexpr int kCalibrationUpdateRow = 0;
constexpr int kCalibrationUpdateColumn = 4;
constexpr double kDriftMm = 40.0;

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(TrackerJourney, ThePersonCorrectsADriftOf40MmWithTheCalibrationUpdateDialog) {
  ASSERT_NO_FATAL_FAILURE(begin("calibration-update", TrackerJourneySetup{}));
  const auto panel = openEyeTools();
  ASSERT_TRUE(panel);
  ASSERT_STEP(dwellOn("Calibration Update in Eye Tools",
                      eyeToolsCell(*panel, kCalibrationUpdateRow, kCalibrationUpdateColumn),
                      windowSign("the calibration update dialog", "Calibration Update")));
  rest();
  const auto dialog = vistrel().windowRect("Calibration Update");
  ASSERT_TRUE(dialog) << "the calibration update dialog went again" << situation();
  std::optional<TargetSpot> target;
  ASSERT_TRUE(eyesim::journey::pollUntil(
      [&] { return (target = findUpdateTarget(person().screen(), *dialog)).has_value(); }, 10s,
      200ms))
      << "the person sees no target in the calibration update dialog at " << rectText(*dialog)
      << situation();
  person().note("see the dialog's target", "at (" + std::to_string(int(target->xPix)) + ", " +
                                               std::to_string(int(target->yPix)) + ") in " +
                                               rectText(*dialog));

  // The drift: the cursor 40 mm right of the gaze.
  const int driftPix = static_cast<int>(std::lround(Display_ToPixX(kDriftMm)));
  ASSERT_GT(driftPix, 0);
  CalibrationBiasEx(-driftPix, 0);
  const TargetSpot restPlace = person().restingPlace();
  ASSERT_STEP(person().lookUntil(restPlace,
                                 cursorNearSign({restPlace.xPix + driftPix, restPlace.yPix}), 10s));
  const QByteArray before = fileBytes(vistrel().calibrationPath());

  ASSERT_STEP(dwellOn("the centre of the dialog's target",
                      {int(target->xPix), int(target->yPix), 1, 1}, cursorNearSign(*target)));
  EXPECT_TRUE(eyesim::journey::pollUntil(
      [&] { return fileBytes(vistrel().calibrationPath()) != before; }, 10s, 100ms))
      << "the corrected calibration was not written to "
      << vistrel().calibrationPath().toStdString() << situation();

  // At a point that is no target: the dialog's OK button, which closes it.
  std::vector<PixelRect> ok;
  eyesim::journey::pollUntil(
      [&] { return (ok = findButtonsOnScreen(person().screen(), *dialog)).size() == 1; }, 10s,
      200ms);
  ASSERT_EQ(ok.size(), 1u) << "wanted the one OK button in the dialog at " << rectText(*dialog)
                           << "; saw " << rectsText(ok) << situation();
  ASSERT_STEP(person().lookUntil(centreOf(ok.front()), cursorNearSign(centreOf(ok.front())), 10s));
  ASSERT_STEP(dwellOn("OK", ok.front(),
                      windowGoneSign("the calibration update dialog", "Calibration Update")));
  rest();
  EXPECT_FALSE(vistrel().hasEnded()) << "Vistrel " << vistrel().howItRuns() << situation();
}

}  // namespace
}  // namespace vistrel::journeys
