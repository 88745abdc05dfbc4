// The one route between a user and that user's calibration files.
#include "UserCalibrations.h"

#include "OptionCodes.h"
#include "UserRoster.h"

namespace vistrel {

UserCalibrations::UserCalibrations(std::filesystem::path dataFolder, CalibrationEngine& engine,
                                   DeviceCalibrationFiles& device)
    : dataFolder_(std::move(dataFolder)), engine_(engine), device_(device) {}

std::filesystem::path UserCalibrations::File(const std::string& user) const {
  return UserCalibrationFile(dataFolder_, user);
}

std::filesystem::path UserCalibrations::DeviceFile(const std::string& user) const {
  return UserDeviceCalibrationFile(dataFolder_, user);
}

// The device file is loaded whatever LoadOwn did, and neither call reports a result, so Load has
// no outcome for the caller to check.
void UserCalibrations::Load(const std::string& user) const {
  LoadOwn(user);
  device_.Load(DeviceFile(user));
}

// The device library's file is saved even when SaveOwn failed, and its outcome never reaches the
// return value, so true or false speaks only for the tracker's own file.
bool UserCalibrations::Save(const std::string& user) const {
  const bool saved = SaveOwn(user);
  device_.Save(DeviceFile(user));
  return saved;
}

void UserCalibrations::LoadOwn(const std::string& user) const {
  engine_.ReadData(File(user), kUserCalibrationFileTag);
}

bool UserCalibrations::SaveOwn(const std::string& user) const {
  return engine_.WriteData(File(user), kUserCalibrationFileTag);
}

CalibrationSetup UserCalibrations::SetupFrom(const CalibrationOptions& calibration,
                                             const ProcessingOptions& processing,
                                             CalibrationStartMode mode) {
  CalibrationSetup setup;
  setup.style = static_cast<CalibrationStyle>(calibration.Calibration_Style);
  setup.mode = mode;
  // Each eye is ruled out only by the other eye's "only" value. kLeftEyeOnly gives left true and
  // right false. Any value other than the two gives both eyes.
  setup.left = processing.Processing_EyesToProcess != kRightEyeOnly;
  setup.right = processing.Processing_EyesToProcess != kLeftEyeOnly;
  // Calibration_TargetTime counts tenths of a second, so 15 becomes 1500.0 ms.
  setup.targetDurationMs = calibration.Calibration_TargetTime * 100.0;
  return setup;
}

}  // namespace vistrel
