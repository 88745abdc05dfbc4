// Saving the engine's applied calibration into a calibration file under a record id, and
// loading it back: what the tracker's Calibrate_WriteData and Calibrate_ReadData do.
#pragma once

#include <cstdint>

#include "CalibrationEngine.h"
#include "SondrelAPI/CalibrationTypes.h"

// Stores the applied calibration of both eyes as record `id` of the file at `path` (tag `tag`),
// keeping the file's other records. A file that is corrupt or of another kind is first set aside
// whole as "<file>.damaged" (CalibrationFile.h) and the new file holds just this record. When
// the file cannot be read or stays locked, or the write fails, the file is left as it was. Every
// file set aside or left is logged with the reason. Returns whether the record was written; when
// it was, the applied calibration's origin is that record.
bool saveAppliedCalibration(CalibrationEngine& engine, const char* path, std::int32_t tag,
                            std::int32_t id);

// Loads record `id` of the file at `path` (tag `tag`) into the applied calibration, which then
// has that record as its origin: 0. When the file holds no such record (no file, another tag, no
// record of that id), both applied calibrations become invalid (score 1000.0 mm; fits kept):
// 13. When the file cannot be read (not a regular file, locked for longer than the lock wait)
// or is corrupt, the reason is logged and the result is 13; the applied calibration stays only
// when it came from this very record (the same user's file, briefly held by another process),
// and is invalidated as above otherwise (say after a change to another user), so that no one's
// gaze runs through another person's calibration. A null `path` is refused (13, logged) and
// changes nothing.
CalibrationErrorInternal loadAppliedCalibration(CalibrationEngine& engine, const char* path,
                                                std::int32_t tag, std::int32_t id);
