// Calibration files on disk: loading one, and storing one record in it without losing the
// others. Both hold the file for exclusive use while they work: an advisory lock on
// "<file>.lock" beside it, waited for up to kCalibrationFileLockWait. A write goes to
// "<file>.tmp" beside the file and is renamed over it, so a reader never sees half a file and a
// failed write leaves the old file as it was.
//
// Thread-safe; any number of threads and processes may call at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "CalibrationFileFormat.h"

inline constexpr std::chrono::milliseconds kCalibrationFileLockWait{1000};
// A damaged calibration file (malformed, or of another kind) is moved to its name with this
// suffix when a new calibration is stored in its place.
inline constexpr const char* kDamagedCalibrationFileSuffix = ".damaged";

enum class CalibrationFileStatus {
  Loaded,      // read and well-formed (possibly with no records, or no bytes at all)
  Missing,     // there is no such file
  Unreadable,  // it exists but cannot be opened or read, or stays locked by another user
  OtherTag,    // a file of another kind
  Corrupt,     // the right kind, but malformed
};

struct LoadedCalibrationFile {
  CalibrationFileStatus status = CalibrationFileStatus::Missing;
  CalibrationRecords records;  // Loaded only
  std::string problem;         // why, for every status but Loaded and Missing
};

LoadedCalibrationFile loadCalibrationFile(const std::filesystem::path& path, std::int32_t tag);

struct CalibrationFileWrite {
  bool written = false;
  std::string problem;    // why not, when not written
  std::string keptAside;  // what was wrong with the damaged file moved aside, and where it is
};

// Puts `pair` under record `id` of the file, keeping its other records (a new file holds just
// this one). An existing file that is corrupt or of another kind is first moved, whole, to its
// name with kDamagedCalibrationFileSuffix (keptAside says so), and the new file holds just this
// record. Refuses, and changes nothing, when the existing file cannot be read or stays locked;
// fails, leaving the old file, when the new one cannot be written.
CalibrationFileWrite storeCalibrationRecord(const std::filesystem::path& path, std::int32_t tag,
                                            std::int32_t id, const CalibrationPair& pair);
