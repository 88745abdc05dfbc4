// The targets a calibration run still lacks.
#include "CalibrationGaps.h"

namespace ravix {

std::vector<SondrelCalibrationTarget> targetsStillMissing(const std::vector<TargetStatus>& run) {
  std::vector<SondrelCalibrationTarget> leftMissing;
  std::vector<SondrelCalibrationTarget> rightMissing;
  for (const TargetStatus& entry : run) {
    // A target with no eye at all counts as a gap for both eyes.
    if (entry.status == Sondrel_TARGET_LEFT_EYE_MISSING || entry.status == Sondrel_TARGET_NO_EYE) {
      leftMissing.push_back(entry.target);
    }
    if (entry.status == Sondrel_TARGET_RIGHT_EYE_MISSING || entry.status == Sondrel_TARGET_NO_EYE) {
      rightMissing.push_back(entry.target);
    }
  }
  // On a tie the left eye's list wins. Example: left missing {A, B} and right missing {C} returns
  // {C}; one gap each returns the left's.
  return rightMissing.size() < leftMissing.size() ? rightMissing : leftMissing;
}

}  // namespace ravix
