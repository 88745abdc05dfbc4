// Which calibration targets still need collecting after a run: the eye with fewer gaps decides.
// Pure, any thread.
#pragma once

#include <vector>

#include "sondrel2/SondrelTypes.h"

namespace ravix {

struct TargetStatus {
  SondrelCalibrationTarget target;
  int status;  // a SondrelTargetStatus
};

// The targets missing the left eye (status 2 or 4) when they are not more than those missing
// the right eye (3 or 4), else the latter; in the targets' order. Empty when one eye has data
// at every target.
std::vector<SondrelCalibrationTarget> targetsStillMissing(const std::vector<TargetStatus>& run);

}  // namespace ravix
