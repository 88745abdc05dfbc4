// The applied calibration to and from calibration files, with the log lines that tell why a
// file was not written or not loaded.
#include "AppliedCalibrationFile.h"

#include <string>

#include "CalibrationFile.h"
#include "ExchangeLog.h"

namespace {

std::string describe(const char* path) { return path == nullptr ? "(no file name)" : path; }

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
  return write.written;
}

CalibrationErrorInternal loadAppliedCalibration(CalibrationEngine& engine, const char* path,
                                                std::int32_t tag, std::int32_t id) {
  LoadedCalibrationFile file;
  if (path != nullptr) {
    file = loadCalibrationFile(path, tag);
  } else {
    file.status = CalibrationFileStatus::Unreadable;
    file.problem = "no file name";
  }
  switch (file.status) {
    case CalibrationFileStatus::Loaded: {
      const auto record = file.records.find(id);
      if (record == file.records.end()) break;
      engine.applyCalibration(record->second);
      return CalErr_Ok;
    }
    case CalibrationFileStatus::Missing:
    case CalibrationFileStatus::OtherTag:
      break;
    case CalibrationFileStatus::Unreadable:
    case CalibrationFileStatus::Corrupt:
      logExchange("Calibrate_ReadData: calibration " + std::to_string(id) + " not loaded from " +
                  describe(path) + ", the calibration in force stays: " + file.problem);
      return CalErr_CalibrationNotFound;
  }
  engine.invalidateAppliedCalibration();
  return CalErr_CalibrationNotFound;
}
