// The Calibrate command of the main dialog and the remote calibrate message: start the
// animated-calibration program Tarnwell beside the tracker when feature flag AC302 is set, else
// (or when it cannot start) run the tracker's own calibration target screen and, only when that
// finishes, save the user's calibrations (UserCalibrations) and let the main dialog turn eye
// control on.
// A calibration that fails or is cancelled leaves the files and the eye-control state as they
// were. Every calibration of the own screen says in the log how it ended: saved, with its score,
// or not saved, and why; one that could not start at all is told to the person too.
//
// Threads: user-interface thread only.
#pragma once

#include <filesystem>
#include <string>

#include "CalibrationRun.h"
#include "CalibrationScoreText.h"
#include "UserCalibrations.h"

namespace vistrel {

// What the command does for the main dialog.
class CalibrateCommandHost {
 public:
  virtual ~CalibrateCommandHost() = default;
  // Measures the eye radii and stores the eye centres before a button calibration; the default
  // does nothing.
  virtual void MeasureEyes() {}
  // Starts `program` without a shell and without waiting for it; false when it cannot start.
  virtual bool StartProgram(const std::filesystem::path& program) = 0;
  // Sets up and runs the calibration target screen modally; its end code, or -1 when the set-up
  // failed (nothing was shown).
  virtual int RunCalibrationScreen(const CalibrationSetup& setup) = 0;
  // A button calibration was accepted: eye control on and the Eye Tools view.
  virtual void CalibrationAccepted() = 0;
  // The finished calibration is in force but could not be written into `file` (a full disk,
  // say): the person is told that it will be gone after a restart.
  virtual void CalibrationNotSaved(const std::filesystem::path& file) = 0;
  // The scores of the calibration in force (a finished calibration has just become it).
  virtual EyeScores AppliedScores() { return {}; }
  // The calibration screen of a button calibration could not be set up (the engine refused, or
  // gave no targets): the person, who asked for a calibration, is told that none ran and why.
  virtual void CalibrationNotStarted(const std::string& /*why*/) {}
};

struct CalibrateCommandSettings {
  bool startTarnwell = true;            // feature flag AC302
  std::filesystem::path programFolder;  // the running program's folder
  std::string user;
  int greyLevel = 180;     // the target screen's background (AC103)
  CalibrationSetup setup;  // UserCalibrations::SetupFrom; the mode is set by the command
};

enum class CalibrateOutcome {
  kTarnwellStarted,  // the outside program runs the calibration; the command is finished
  kSaved,            // own calibration finished and written
  kSaveFailed,       // own calibration finished and in force, but its file could not be written
  kNotSaved,         // set-up failed, cancelled or quit: nothing written, nothing changed
  kIgnored,          // a calibration window was open already: nothing done
};

// The log's line for a calibration of the own screen that ended with `code` (the screen's end
// code, -1 when it could not be set up) and left no new calibration: "Calibration not saved: ...".
std::string CalibrationNotSavedLine(int code);
// The log's line for a finished calibration saved in `file`:
// "Calibration saved in <file>: score left 1.2 mm, right 3.4 mm" (the calibrated eyes only).
std::string CalibrationSavedLine(const std::filesystem::path& file, const EyeScores& scores);

// Tarnwell's program file: programFolder / "Tarnwell" / "Tarnwell".
std::filesystem::path TarnwellProgram(const std::filesystem::path& programFolder);

// The Calibrate button (mode kCalibrateButton) or the remote calibrate message (mode
// kRemoteMessage: no Tarnwell, no eye measurement, no eye-control or view change). A finished
// calibration is saved for settings.user through `calibrations`; a save that fails is told
// through the host (CalibrationNotSaved) after the calibration was accepted.
CalibrateOutcome RunCalibrateCommand(const CalibrateCommandSettings& settings,
                                     CalibrationStartMode mode,
                                     const UserCalibrations& calibrations,
                                     CalibrateCommandHost& host);

}  // namespace vistrel
