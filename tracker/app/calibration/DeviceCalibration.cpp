// The device library's calibration beside the tracker's engine.
#include "DeviceCalibration.h"

#include "Sondrel2Binding.h"

namespace vistrel {
namespace {

// Size of the array the library fills with targets; it is also the capacity passed to it.
constexpr int kMaxDeviceTargets = 16;

}  // namespace

bool Sondrel2DeviceCalibration::Available() {
  // Both a bound library and a non-zero device handle are needed.
  return ProcessSondrel2().isBound() && ProcessSondrel2().device() != 0;
}

bool Sondrel2DeviceCalibration::SetUp(CalibrationStyle style, std::int32_t screenWidthPix,
                                      std::int32_t screenHeightPix, std::vector<LPoint>& targets) {
  Sondrel2Binding& binding = ProcessSondrel2();
  const Sondrel2Entries& entry = binding.entries();
  // The initialise entry point may be absent from the bound library, so its pointer is checked
  // before the call.
  if (!binding.isBound() || entry.SondrelCalibration_Initialize == nullptr) return false;
  int& calibration = binding.calibrationContainer();
  // `calibration` refers into the binding. It is created once, when still 0, and reused by later
  // runs, Save() and AddBias().
  if (calibration == 0 && DeviceLib_CreateCalibration(&calibration) != kDeviceOk) return false;
  // The library's kind is 0 for five points, 1 for nine points, and 2 for any other style.
  const int kind = style == CalStyle_FivePoint ? 0 : style == CalStyle_NinePoint ? 1 : 2;
  if (entry.SondrelCalibration_Initialize(binding.device(), calibration, kind) != kDeviceOk) {
    return false;
  }
  SondrelCalibrationTarget deviceTargets[kMaxDeviceTargets]{};
  // `count` goes in as the capacity and comes back as the library's count. The loop is bounded by
  // both values.
  int count = kMaxDeviceTargets;
  if (DeviceLib_GetCalibrationTargets(calibration, &count, deviceTargets) != kDeviceOk) {
    return false;
  }
  targets.clear();
  for (int i = 0; i < count && i < kMaxDeviceTargets; ++i) {
    // Percent becomes pixels, and the cast truncates. For example, 25 percent of a 1920-pixel
    // width gives 480.
    targets.push_back(
        {static_cast<std::int32_t>(screenWidthPix * deviceTargets[i].xPercent / 100),
         static_cast<std::int32_t>(screenHeightPix * deviceTargets[i].yPercent / 100)});
  }
  return !targets.empty();
}

void Sondrel2DeviceCalibration::CalibrateTarget(std::uint32_t index, double durationMs) {
  // The target is handed to the library without waiting for the collection.
  DeviceLib_Calibrate(static_cast<int>(index), durationMs);
}

void Sondrel2DeviceCalibration::Finish(std::uint32_t lastIndex) {
  Sondrel2Binding& binding = ProcessSondrel2();
  const int calibration = binding.calibrationContainer();
  // The loop is inclusive: with lastIndex 8, nine targets times two eyes make 18 score reads.
  // These happen before finalising, and the calibration is applied only after it is finalised.
  for (std::uint32_t target = 0; target <= lastIndex; ++target) {
    for (int eye = 0; eye < 2; ++eye) {
      SondrelCalibrationScore score{};
      DeviceLib_GetCalibrationScoring(calibration, static_cast<int>(target), eye, &score);
    }
  }
  DeviceLib_FinalizeCalibration(calibration);
  DeviceLib_ApplyCalibration(binding.device(), calibration);
}

bool Sondrel2DeviceCalibration::Save(const std::filesystem::path& file) {
  // Without a container there is nothing to save.
  if (ProcessSondrel2().calibrationContainer() == 0) return false;
  return DeviceLib_SaveCalibration(file.string().c_str()) == kDeviceOk;
}

bool Sondrel2DeviceCalibration::AddBias(std::span<const DeviceEyeBias> biases) {
  Sondrel2Binding& binding = ProcessSondrel2();
  // An empty list or a missing container returns false before anything reaches the device.
  if (biases.empty() || binding.calibrationContainer() == 0) return false;
  for (const DeviceEyeBias& bias : biases) {
    DeviceLib_AddCalibrationBias(bias.eye, bias.xPercent, bias.yPercent);
  }
  // The result reflects only the final apply, not the individual bias additions.
  return DeviceLib_ApplyCalibration(binding.device(), binding.calibrationContainer()) == kDeviceOk;
}

}  // namespace vistrel
