// The Calibrate command of the main dialog and the remote calibrate message: start the
// animated-calibration program Tarnwell beside the tracker when feature flag AC302 is set, else
// (or when it cannot start) run the tracker's own calibration target screen and, only when that
// finishes, write the user's calibration file and let the main dialog turn eye control on.
// A calibration that fails or is cancelled leaves the files and the eye-control state as they
// were.
//
// Threads: user-interface thread only.
#pragma once

#include <SondrelAPI/OptionRecords.h>

#include <filesystem>
#include <string>

#include "CalibrationEngine.h"
#include "CalibrationRun.h"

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
  // Saves the device library's calibration after a finished own calibration, when the library
  // is loaded and has one; the default does nothing.
  virtual void SaveDeviceCalibration(const std::filesystem::path& /*file*/) {}
  // A button calibration was accepted and saved: eye control on and the Eye Tools view.
  virtual void CalibrationAccepted() = 0;
};

struct CalibrateCommandSettings {
  bool startTarnwell = true;            // feature flag AC302
  std::filesystem::path programFolder;  // the running program's folder
  std::filesystem::path dataFolder;
  std::string user;
  int greyLevel = 180;     // the target screen's background (AC103)
  CalibrationSetup setup;  // style, eyes and target duration; the mode is set by the command
};

enum class CalibrateOutcome {
  kTarnwellStarted,  // the outside program runs the calibration; the command is finished
  kSaved,            // own calibration finished and written
  kNotSaved,         // set-up failed, cancelled or quit: nothing written, nothing changed
  kIgnored,          // a calibration window was open already: nothing done
};

// The calibration set-up the options give: the style, the left eye unless only the right is
// processed (EyesToProcess 1), the right unless only the left (0), and the target time in
// tenths of a second as milliseconds.
CalibrationSetup CalibrationSetupFrom(const CalibrationOptions& calibration,
                                      const ProcessingOptions& processing);

// Tarnwell's program file: programFolder / "Tarnwell" / "Tarnwell".
std::filesystem::path TarnwellProgram(const std::filesystem::path& programFolder);

// The Calibrate button (mode kCalibrateButton) or the remote calibrate message (mode
// kRemoteMessage: no Tarnwell, no eye measurement, no eye-control or view change).
CalibrateOutcome RunCalibrateCommand(const CalibrateCommandSettings& settings,
                                     CalibrationStartMode mode, CalibrationEngine& engine,
                                     CalibrateCommandHost& host);

}  // namespace vistrel
