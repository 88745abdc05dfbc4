// The calibration engine of this process: built whenever this process builds the shared block
// (the first process to map it, and the tracker when it wins the tracker mutex), together with
// the request box's semaphore, which this process then keeps open. Also this process's
// calibration-active flag.
#pragma once

#include "CalibrationEngine.h"

struct SharedBlock;

// Constructs the calibration object in the block's calibration slot with a new engine that this
// process owns, and creates (or opens) the request box's semaphore with count 1 of 1. Never
// throws; without memory for the engine this process owns none.
void buildCalibrationEngine(SharedBlock& block);

// This process's engine while the object in the slot is still the one it built; else null.
// An engine, once built, lives as long as the process (a rebuilt block gets a new one), so the
// pointer stays usable. Thread-safe.
CalibrationEngine* ownedCalibrationEngine();

// The calibration object in the block's slot.
CCalibration& calibrationObject(SharedBlock& block);

// Removes the request box semaphore's name when this process is its last user.
void removeCalibrationSemaphoreName();

// The flag that Calibrate_CalibrationActive reports. Thread-safe.
void setCalibrationActive(bool active);
bool calibrationActive();
