// The Calibrate command and the remote calibrate message.

#include "CalibrateCommand.h"

#include "Log.h"

namespace vistrel {
namespace {

// Any style other than five- and nine-point counts as 16 targets. The count appears only in the
// log line.
int TargetCount(CalibrationStyle style) {
  if (style == CalStyle_FivePoint) return 5;
  if (style == CalStyle_NinePoint) return 9;
  return 16;
}

}  // namespace

// The code -1 is RunCalibrationScreen's "set-up failed", and every other unlisted code is logged
// with its number. Example: code 7 gives "Calibration not saved: the calibration screen ended with
// code 7; the calibration in force stays".
std::string CalibrationNotSavedLine(int code) {
  std::string why;
  switch (code) {
    case -1:
      why =
          "the calibration screen could not be set up (the calibration engine refused the "
          "calibration or gave no targets)";
      break;
    case kCalibrationCancelled:
      why = "cancelled (Escape, or Cancel in the score dialog)";
      break;
    case kCalibrationQuit:
      why = "quit in the dialog of a target the eyes were not found for";
      break;
    default:
      why = "the calibration screen ended with code " + std::to_string(code);
      break;
  }
  return "Calibration not saved: " + why + "; the calibration in force stays";
}

std::string CalibrationSavedLine(const std::filesystem::path& file, const EyeScores& scores) {
  return "Calibration saved in " + file.string() + ": score " + LogScoreText(scores);
}

std::filesystem::path TarnwellProgram(const std::filesystem::path& programFolder) {
  return programFolder / "Tarnwell" / "Tarnwell";
}

// Only the button path measures eyes and tries Tarnwell. If StartProgram returns false, the
// command falls through to the tracker's own screen.
CalibrateOutcome RunCalibrateCommand(const CalibrateCommandSettings& settings,
                                     CalibrationStartMode mode,
                                     const UserCalibrations& calibrations,
                                     CalibrateCommandHost& host) {
  const bool button = mode == CalibrationStartMode::kCalibrateButton;
  if (button) {
    host.MeasureEyes();
    if (settings.startTarnwell && host.StartProgram(TarnwellProgram(settings.programFolder))) {
      return CalibrateOutcome::kTarnwellStarted;
    }
  }
  // The settings stay untouched: the setup is a copy whose mode is overwritten with the caller's.
  CalibrationSetup setup = settings.setup;
  setup.mode = mode;
  LogMessage("Calibration started: " + std::to_string(TargetCount(setup.style)) +
             " targets on the tracker's screen, " +
             (button ? "by the Calibrate button" : "by another program's message"));
  const int code = host.RunCalibrationScreen(setup);
  if (code != kCalibrationFinished) {
    LogMessage(CalibrationNotSavedLine(code));
    // A remote message's set-up failure is only logged. Only a button press, where a person is
    // waiting, is told as well.
    if (code == -1 && button) host.CalibrationNotStarted(CalibrationNotSavedLine(code));
    return CalibrateOutcome::kNotSaved;
  }
  // The saved line is logged only after a successful save, with the scores of the calibration now
  // applied.
  const bool saved = calibrations.Save(settings.user);
  if (saved) {
    LogMessage(CalibrationSavedLine(calibrations.File(settings.user), host.AppliedScores()));
  }
  // Eye control is turned on even when the save failed, because the calibration is in force either
  // way. The failure is reported after that, for both modes.
  if (button) host.CalibrationAccepted();
  if (saved) return CalibrateOutcome::kSaved;
  host.CalibrationNotSaved(calibrations.File(settings.user));
  return CalibrateOutcome::kSaveFailed;
}

}  // namespace vistrel
