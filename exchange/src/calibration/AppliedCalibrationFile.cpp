// The applied calibration to and from calibration files, with the log lines that tell why a
// file was not written or not loaded.
#include "AppliedCalibrationFile.h"

#include <string>

#include "CalibrationFile.h"
#include "ExchangeLog.h"

namespace {

std::string describe(const char* path) { return path == nullptr ? "(no file name)" : path; }

// The engine's origin key of record `id` of the file at `path` with tag `tag`.
std::string originOf(const char* path, std::int32_t tag, std::int32_t id) {
  return std::string(path) + '\n' + std::to_string(tag) + '\n' + std::to_string(id);
}

}  // namespace

bool saveAppliedCalibration(CalibrationEngine& engine, const char* path, std::int32_t tag,
                            std::int32_t id) {
  CalibrationFileWrite write;
  if (path == nullptr) {
    write.problem = "no file name";
  } else {
    write = storeCalibrationRecord(path, tag, id, engine.appliedCalibration());
  }
  if (!write.keptAside.empty()) {
    logExchange("Calibrate_WriteData: the damaged file " + describe(path) +
                " was set aside: " + write.keptAside);
  }
  if (!write.written) {
    logExchange("Calibrate_WriteData: calibration " + std::to_string(id) + " not saved in " +
                describe(path) + ": " + write.problem);
  }
  if (write.written) engine.setAppliedOrigin(originOf(path, tag, id));
  return write.written;
}

CalibrationErrorInternal loadAppliedCalibration(CalibrationEngine& engine, const char* path,
                                                std::int32_t tag, std::int32_t id) {
  if (path == nullptr) {
    // A caller's mistake, not a user's file: refused, the calibration in force untouched.
    logExchange("Calibrate_ReadData: calibration " + std::to_string(id) +
                " not loaded: no file name");
    return CalErr_CalibrationNotFound;
  }
  const LoadedCalibrationFile file = loadCalibrationFile(path, tag);
  switch (file.status) {
    case CalibrationFileStatus::Loaded: {
      const auto record = file.records.find(id);
      if (record == file.records.end()) break;
      engine.applyCalibration(record->second);
      engine.setAppliedOrigin(originOf(path, tag, id));
      return CalErr_Ok;
    }
    case CalibrationFileStatus::Missing:
    case CalibrationFileStatus::OtherTag:
      break;
    case CalibrationFileStatus::Unreadable:
    case CalibrationFileStatus::Corrupt: {
      const bool sameRecord = engine.appliedOrigin() == originOf(path, tag, id);
      logExchange("Calibrate_ReadData: calibration " + std::to_string(id) + " not loaded from " +
                  describe(path) +
                  (sameRecord ? ", the calibration in force (from this file) stays: "
                              : ", no calibration is in force: ") +
                  file.problem);
      if (sameRecord) return CalErr_CalibrationNotFound;
      break;
    }
  }
  engine.invalidateAppliedCalibration();
  return CalErr_CalibrationNotFound;
}
