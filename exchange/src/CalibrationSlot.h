// The calibration object's place in the shared block: the engine builds its object in the
// block's 736-byte calibration slot whenever the block is built.
#pragma once

struct SharedBlock;

// Builds the calibration object in the block's calibration slot and makes this process its
// owner. Called by whoever builds the block (the first mapper, the winning tracker).
void constructCalibrationInPlace(SharedBlock& block);
// At unload: the names of the calibration's named objects go when this process is their
// objects' last user (the request box's semaphore and lock).
void removeCalibrationNames();
