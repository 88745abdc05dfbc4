// Building the calibration object in the shared block: the calibration engine constructs its
// object in the block's 736-byte calibration slot and this process becomes its owner.
#include "CalibrationSlot.h"

#include "CalibrationRequestClient.h"
#include "SharedBlock.h"
#include "calibration/CalibrationOwner.h"

void constructCalibrationInPlace(SharedBlock& block) { buildCalibrationEngine(block); }

void removeCalibrationNames() {
  removeCalibrationSemaphoreName();
  removeRequestLockName();
}
