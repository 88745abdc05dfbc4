// The Calibrate command and the remote calibrate message.
#include "CalibrateCommand.h"

#include "UserRoster.h"

namespace vistrel {

CalibrationSetup CalibrationSetupFrom(const CalibrationOptions& calibration,
                                      const ProcessingOptions& processing) {
  CalibrationSetup setup;
  setup.style = static_cast<CalibrationStyle>(calibration.Calibration_Style);
  setup.left = processing.Processing_EyesToProcess != 1;
  setup.right = processing.Processing_EyesToProcess != 0;
  setup.targetDurationMs = calibration.Calibration_TargetTime * 100.0;
  return setup;
}

std::filesystem::path TarnwellProgram(const std::filesystem::path& programFolder) {
  return programFolder / "Tarnwell" / "Tarnwell";
}

CalibrateOutcome RunCalibrateCommand(const CalibrateCommandSettings& settings,
                                     CalibrationStartMode mode, CalibrationEngine& engine,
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
  engine.WriteData(UserCalibrationFile(settings.dataFolder, settings.user));
  host.SaveDeviceCalibration(UserDeviceCalibrationFile(settings.dataFolder, settings.user));
  if (button) host.CalibrationAccepted();
  return CalibrateOutcome::kSaved;
}

}  // namespace vistrel
