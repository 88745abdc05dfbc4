// Building the calibration object in the shared block. The calibration engine is not part of
// the library yet: until it is, the slot stays as it is (zero in a fresh block).
#include "CalibrationSlot.h"

void constructCalibrationInPlace(SharedBlock& /*block*/) {}
