// Tarnwell's calibration through the request box.
#include "TarnwellCalibration.h"

#include <SondrelAPI/CalibrationRequests.h>

namespace tarnwell {
namespace {

bool NoEyeData(std::int32_t result) {
  return result == CalEx_NoRightEyeData || result == CalEx_NoLeftEyeData ||
         result == CalEx_NoEyeData;
}

// Shows and samples one target; the result of the last attempt.
std::int32_t CalibrateTarget(std::int32_t index, std::int32_t xPix, std::int32_t yPix,
                             const CalibrationSteps& steps) {
  std::int32_t result = CalEx_RequestFailed;
  for (int attempt = 0; attempt < kAttemptsPerTarget && !steps.cancelled(); ++attempt) {
    steps.showTarget(xPix, yPix);
    steps.sampling(true);
    result = CalibrateEx(index);
    steps.sampling(false);
    if (!NoEyeData(result)) return result;
  }
  return result;
}

CalibrationOutcome Failed(std::string what, std::int32_t result) {
  CalibrationOutcome outcome;
  outcome.failure = what + " answered " + std::to_string(result);
  return outcome;
}

}  // namespace

CalibrationOutcome RunCalibration(std::int32_t recordId, const CalibrationSteps& steps) {
  std::int32_t result = InitializeCalibrationEx(recordId);
  if (result != CalEx_Ok) return Failed("InitializeCalibrationEx", result);

  for (;;) {
    if (steps.cancelled()) return Failed("the user", 0);
    std::int32_t x = 0, y = 0, index = 0;
    result = GetNewTargetPositionEx(&x, &y, &index);
    if (result == CalEx_NoTargetsRemaining) break;
    if (result != CalEx_Ok) return Failed("GetNewTargetPositionEx", result);
    result = CalibrateTarget(index, x, y, steps);
    if (result != CalEx_Ok) return Failed("CalibrateEx", result);
  }

  CalibrationOutcome outcome;
  for (int redo = 0;; ++redo) {
    result = GetScoreEx(&outcome.leftMm, &outcome.rightMm);
    if (result != CalEx_Ok) return Failed("GetScoreEx", result);
    const bool poor = outcome.leftMm > kScoreThresholdMm || outcome.rightMm > kScoreThresholdMm;
    if (!poor || redo == kRedoLimit || steps.cancelled()) break;
    std::int32_t x = 0, y = 0, index = -1;
    if (GetWorstTargetPositionEx(&x, &y, &index) != CalEx_Ok || index < 0) break;
    if (CalibrateTarget(index, x, y, steps) != CalEx_Ok) break;
  }
  if (steps.cancelled()) return Failed("the user", 0);

  result = ApplyCalibrationEx();
  if (result != CalEx_Ok) return Failed("ApplyCalibrationEx", result);
  outcome.applied = true;
  return outcome;
}

}  // namespace tarnwell
