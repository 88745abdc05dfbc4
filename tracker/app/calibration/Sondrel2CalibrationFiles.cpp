// The device library's calibration files.
#include "Sondrel2CalibrationFiles.h"

#include <string>

#include "Log.h"
#include "Sondrel2Binding.h"

namespace vistrel {

void Sondrel2CalibrationFiles::Load(const std::filesystem::path& file) {
  // Without a bound library offering a device, the file is not touched.
  if (!binding_.isBound() || binding_.device() == 0) return;
  // The calibration is applied only after a successful load, so a failed load leaves the device's
  // calibration unchanged.
  if (DeviceLib_LoadCalibration(file.c_str()) == kDeviceOk) {
    DeviceLib_ApplyCalibration(binding_.device(), binding_.calibrationContainer());
  }
}

void Sondrel2CalibrationFiles::Save(const std::filesystem::path& file) {
  if (!binding_.isBound() || binding_.device() == 0) return;
  if (binding_.calibrationContainer() == 0) return;
  // The library's numeric result goes into the log line.
  const int result = DeviceLib_SaveCalibration(file.c_str());
  if (result != kDeviceOk) {
    LogMessage("**** Device calibration file cannot be written: " + file.string() + " (result " +
               std::to_string(result) + ")");
  }
}

}  // namespace vistrel
