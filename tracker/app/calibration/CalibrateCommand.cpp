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
  calibrations.Save(settings.user);
  if (button) host.CalibrationAccepted();
  return CalibrateOutcome::kSaved;
}

}  // namespace vistrel
