// The verdict on a finished calibration run from the device's scores.
#include "CalibrationVerdict.h"

#include <cmath>
#include <numbers>

namespace ravix {

CalibrationVerdict judgeCalibration(const std::vector<TargetScore>& scores, QSizeF screenMm,
                                    double distanceMm) {
  CalibrationVerdict verdict;
  std::array<bool, 2> eyeSeen{false, false};
  for (const TargetScore& target : scores) {
    // The first pass finds which eyes have data at any target; an eye never seen is skipped in the
    // second pass.
    for (int eye = 0; eye < 2; ++eye) eyeSeen[eye] = eyeSeen[eye] || target.offsetPercent[eye];
  }
  for (const TargetScore& target : scores) {
    // With neither eye seen anywhere, every target counts as without data.
    bool withoutData = !eyeSeen[0] && !eyeSeen[1];
    for (int eye = 0; eye < 2; ++eye) {
      if (!eyeSeen[eye]) continue;
      const std::optional<QPointF>& offset = target.offsetPercent[eye];
      if (!offset) {
        withoutData = true;
        continue;
      }
      // Percent offsets become millimetres on the screen. For example, 10% of 325 mm is 32.5 mm,
      // and atan2(32.5, 600) is 3.10 degrees.
      const double mm = std::hypot(offset->x() / 100.0 * screenMm.width(),
                                   offset->y() / 100.0 * screenMm.height());
      const double deg = std::atan2(mm, distanceMm) * 180.0 / std::numbers::pi;
      if (!std::isfinite(deg) || deg > verdict.worstDeg) {
        // A non-finite angle counts as 180 degrees, so it becomes the worst. The strict comparison
        // keeps the first target on a tie.
        verdict.worstDeg = std::isfinite(deg) ? deg : 180.0;
        verdict.worstTargetId = target.targetId;
      }
    }
    if (withoutData) verdict.targetsWithoutData.append(target.targetId);
  }
  verdict.usable =
      verdict.targetsWithoutData.isEmpty() && verdict.worstDeg <= kUsableCalibrationDeg;
  return verdict;
}

bool isBetterRun(const CalibrationVerdict& candidate, const CalibrationVerdict& best) {
  // A run with fewer targets without data wins regardless of error; only equal counts compare
  // worst errors.
  if (candidate.targetsWithoutData.size() != best.targetsWithoutData.size()) {
    return candidate.targetsWithoutData.size() < best.targetsWithoutData.size();
  }
  return candidate.worstDeg < best.worstDeg;
}

}  // namespace ravix
