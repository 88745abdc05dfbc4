// The watch that saves a calibration a client applied.
#include "app/calibration/AppliedCalibrationWatch.h"

#include <SondrelAPI/Calibration.h>

namespace vistrel {

// The known fingerprint is taken once at construction, so a calibration that is already applied at
// that moment never counts as a change on the first Poll.
AppliedCalibrationWatch::AppliedCalibrationWatch(
    CalibrationEngine& engine, std::function<std::filesystem::path()> userCalibrationFile)
    : engine_(engine), userCalibrationFile_(std::move(userCalibrationFile)), known_(Take()) {}

// Reads the applied calibration's state straight from the exchange library. The engine is not
// used, which is why Take can be static.
AppliedCalibrationWatch::Fingerprint AppliedCalibrationWatch::Take() {
  Fingerprint print;
  print.leftValid = Calibrate_CurrentLeftValid();
  print.rightValid = Calibrate_CurrentRightValid();
  print.leftScoreMm = Calibrate_CurrentLeftScore();
  print.rightScoreMm = Calibrate_CurrentRightScore();
  // Eye vectors across the usual range of (pupil - glints) / glint distance.
  const double probes[3][2] = {{-0.3, -0.2}, {0.0, 0.0}, {0.25, 0.15}};
  // Each probe fills four slots: left x and y at 4i and 4i+1, right x and y at 4i+2 and 4i+3. The
  // three probes fill exactly the 12 entries of points.
  for (int i = 0; i < 3; ++i) {
    InterpolateLeft(probes[i][0], probes[i][1], print.points[4 * i], print.points[4 * i + 1]);
    InterpolateRight(probes[i][0], probes[i][1], print.points[4 * i + 2], print.points[4 * i + 3]);
  }
  return print;
}

// The flag is cleared as well as the fingerprint retaken. Otherwise a calibration seen running
// before the file was loaded or written here would let the next change be written again.
void AppliedCalibrationWatch::Acknowledge() {
  known_ = Take();
  sawCalibration_ = false;
}

// The running status is noted before comparing, so a calibration whose end and change fall in the
// same poll still counts. Once a change is seen, the flag is dropped whether or not anything is
// written.
bool AppliedCalibrationWatch::Poll() {
  if (engine_.Status() != CalStatus_None) sawCalibration_ = true;
  const Fingerprint now = Take();
  if (now == known_) return false;
  known_ = now;
  const bool applied = sawCalibration_;
  sawCalibration_ = false;
  if (!applied || (!now.leftValid && !now.rightValid)) return false;
  engine_.WriteData(userCalibrationFile_());
  return true;
}

}  // namespace vistrel
