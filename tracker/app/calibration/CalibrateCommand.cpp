// The Calibrate command and the remote calibrate message.

#include "CalibrateCommand.h"

namespace vistrel {

std::filesystem::path TarnwellProgram(const std::filesystem::path& programFolder) {
  return programFolder / "Tarnwell" / "Tarnwell";
}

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
  CalibrationSetup setup = settings.setup;
  setup.mode = mode;
  if (host.RunCalibrationScreen(setup) != kCalibrationFinished) return CalibrateOutcome::kNotSaved;
  const bool saved = calibrations.Save(settings.user);
  if (button) host.CalibrationAccepted();
  if (saved) return CalibrateOutcome::kSaved;
  host.CalibrationNotSaved(calibrations.File(settings.user));
  return CalibrateOutcome::kSaveFailed;
}

}  // namespace vistrel
