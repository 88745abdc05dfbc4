// The calibration-data recorder: while a calibration runs (and feature flag AC109 is set) it
// keeps every frame's result record together with the target on screen, and when the run ends
// it writes them to "CalibrationData<yyMMddhhmmss>.csv" in the tracker's calibration folder, the
// gaze points recomputed with the calibration then in force.
//
// Threads: frame thread only. The recording flag and the target come from the calibration
// target window, which changes them only between frames.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "FrameResult.h"
#include "GazeCalibration.h"

namespace vistrel {

struct CalibrationDataEntry {
  LPoint target{};
  FrameResultRecord record{};
};

class CalibrationDataLog {
 public:
  // The header line of the file, without its line end.
  static const char* const kHeader;

  // folder: where the files go (the tracker's "Calibration Data" folder; it must exist).
  // calibration: used only while a file is written; it must outlive the log.
  CalibrationDataLog(std::filesystem::path folder, GazeCalibration& calibration);

  // One frame. recording: a calibration runs; target: the target on screen, if any. The first
  // recording frame of a run empties the list (and so contributes nothing); the first frame
  // after a run writes the file. Returns the path written, if this frame wrote one; a run whose
  // file could not be written is logged by WriteFile.
  std::optional<std::filesystem::path> Record(bool recording, std::optional<LPoint> target,
                                              const FrameResultRecord& record);

  // Writes the header and one line an entry to path, each eye's gaze point mapped again from
  // its eye vector. An eye whose glints are not apart (it was never found) keeps its stored
  // gaze point instead of being mapped. The file is written beside path ("<path>.tmp") and
  // renamed over it, so path holds the whole run or nothing new. Returns false, with a log line,
  // and leaves the list as it is, when the file cannot be written whole (no folder, a folder in
  // its place, a full disk).
  bool WriteFile(const std::filesystem::path& path);
  // The file of a run that ended at the local time `when`.
  std::filesystem::path FileNameFor(std::time_t when) const;

  const std::vector<CalibrationDataEntry>& entries() const { return entries_; }

 private:
  std::string FormatLine(CalibrationDataEntry entry);

  std::filesystem::path folder_;
  GazeCalibration& calibration_;
  std::vector<CalibrationDataEntry> entries_;
  bool wasRecording_ = false;
};

}  // namespace vistrel
