// Keeps a calibration that a client program applied through the exchange library's request box
// (Tarnwell, or any other) for the next start: the tracker's frame thread applies it, and this
// watch, polled on the user-interface thread, sees the applied calibration change and writes it
// into the current user's calibration file under the block's record id (which the client's
// request set). Without it the calibration would be lost at the next start: the program that
// would save it on the message ring's request does not exist here, and the ring is left to
// client programs.
//
// A change is seen by comparing the applied calibrations' validity, scores and the screen
// points they give for a few fixed eye vectors; it is written only when a calibration was seen
// running (the engine initialised) since the last change, so loading a file (a user change, a
// client's open request) never writes one user's calibration into another's file. A
// calibration with no valid eye is never written. The tracker's own calibrations write their
// file themselves and call Acknowledge() afterwards.
//
// Threads: user-interface thread only (never the frame thread: writing a file takes time).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "app/calibration/CalibrationEngine.h"

namespace vistrel {

class AppliedCalibrationWatch {
 public:
  // `userCalibrationFile` gives the current user's file when a change is seen.
  AppliedCalibrationWatch(CalibrationEngine& engine,
                          std::function<std::filesystem::path()> userCalibrationFile);

  // Takes the applied calibration as it is now as the known one (call after loading the
  // user's file at start or after a user change, before polling).
  void Acknowledge();

  // Notes a running calibration, and compares with the known calibration: on a change after a
  // running calibration, with a valid eye, writes it and returns true.
  bool Poll();

  static constexpr int kPollPeriodMs = 250;

 private:
  struct Fingerprint {
    bool leftValid = false;
    bool rightValid = false;
    double leftScoreMm = 0.0;
    double rightScoreMm = 0.0;
    std::array<std::int32_t, 12> points{};
    friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
  };
  static Fingerprint Take();

  CalibrationEngine& engine_;
  std::function<std::filesystem::path()> userCalibrationFile_;
  Fingerprint known_;
  bool sawCalibration_ = false;
};

}  // namespace vistrel
