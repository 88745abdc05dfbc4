// Saving the engine's applied calibration into a calibration file under a record id, and
// loading it back: what the tracker's Calibrate_WriteData and Calibrate_ReadData do.
#pragma once

#include <cstdint>

#include "CalibrationEngine.h"
#include "SondrelAPI/CalibrationTypes.h"

// Stores the applied calibration of both eyes as record `id` of the file at `path` (tag `tag`),
// keeping the file's other records. When that cannot be done without losing them (the file
// cannot be read, is corrupt, has another tag, stays locked) or the write fails, the file is
// left as it was and the reason is logged. Returns whether the record was written.
bool saveAppliedCalibration(CalibrationEngine& engine, const char* path, std::int32_t tag,
                            std::int32_t id);

// Loads record `id` of the file at `path` (tag `tag`) into the applied calibration: 0. When the
// file definitely holds no such record (no file, another tag, no record of that id), both
// applied calibrations become invalid (score 1000.0 mm; fits kept): 13. When the file cannot be
// read or is corrupt, the applied calibration stays as it is and the reason is logged: 13.
CalibrationErrorInternal loadAppliedCalibration(CalibrationEngine& engine, const char* path,
                                                std::int32_t tag, std::int32_t id);
