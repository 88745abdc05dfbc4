// The device settings pulled from and pushed to the device library.
#include "Sondrel2OptionDevice.h"

#include "Sondrel2Binding.h"
#include "ValidateOptions.h"
#include "VideoCapSettings.h"

namespace vistrel {
namespace {

// The bus number passed to both the register reader and writer.
constexpr int kBus = 0;
// This setting is added to the container before export so the device has a slot to fill in.
constexpr const char* kAlgorithm = "DeviceImageProcessingAlgorithm";

// value x 100 / total, integer division; a device that reports no size gets the whole frame.
std::int32_t Percent(std::int32_t value, std::int32_t total) {
  if (total <= 0) return 100;
  // The 64-bit product keeps value x 100 from overflowing; for example, 1000 of 1280 pixels gives
  // 100000 / 1280 = 78.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * 100 / total);
}

}  // namespace

// videoCap may be null; then distance and lens are pushed as 0.
Sondrel2OptionDevice::Sondrel2OptionDevice(Sondrel2Binding& binding,
                                           const VideoCapSettings* videoCap)
    : binding_(binding), videoCap_(videoCap) {}

// The mode picks the scale of the smoothing factor: mode 2 with factor 4 gives 60, mode 4 gives
// 400, mode 5 gives 4, and any other mode gives 1.
std::int32_t Sondrel2OptionDevice::GazeFilterValue(std::int32_t filterMode,
                                                   std::int32_t smoothingFactor) {
  switch (filterMode) {
    case 2:
      return smoothingFactor * 15;
    case 4:
      return smoothingFactor * 100;
    case 5:
      return smoothingFactor;
    default:
      return 1;
  }
}

// Returns the settings container id, or 0 when the library is unbound, has no container or has no
// device; both callers do nothing on 0.
int Sondrel2OptionDevice::Ready() {
  if (!binding_.isBound()) return 0;
  const int settings = binding_.SettingsContainer();
  if (settings == 0 || binding_.device() == 0) return 0;
  return settings;
}

// A missing reader and a failed read both give 0, the same as a register that holds 0.
std::uint32_t Sondrel2OptionDevice::ReadImageSourceRegister() {
  std::uint32_t value = 0;
  SondrelDevice_GetDeviceRegister_t read = binding_.registerReader();
  if (read == nullptr || read(binding_.device(), kBus, kImageSourceRegister, &value) != 0) {
    return 0;
  }
  return value;
}

bool Sondrel2OptionDevice::PullDeviceSettings(LiveOptions& block) {
  const int settings = Ready();
  // When not ready, block is left untouched and false tells the caller nothing was pulled.
  if (settings == 0) return false;
  const Sondrel2Entries& e = binding_.entries();
  e.SondrelSettings_AddSetting(settings, kAlgorithm, Sondrel_TYPE_INT32);
  // Device settings are exported before the library's own, and only then is the algorithm read
  // back from the container.
  e.SondrelDevice_ExportSettings(binding_.device(), settings);
  e.SondrelAPI_ExportSettings(settings);
  std::int32_t algorithm = 0;
  // The algorithm in block is only overwritten when the read succeeds; otherwise it keeps its
  // previous value.
  if (e.SondrelSettings_GetValueInt32(settings, kAlgorithm, &algorithm) == 0) {
    block.CustomParams_ImageProcAlgorithm = algorithm;
  }
  // The image source is the register's low four bits.
  block.CustomParams_ImageSource = static_cast<std::int32_t>(ReadImageSourceRegister() & 0xFu);
  return true;
}

void Sondrel2OptionDevice::PushDeviceSettings(LiveOptions& block) {
  const int settings = Ready();
  if (settings == 0) return;
  // Validation runs on block before any of its values is read for pushing.
  ValidateOptions(block);
  const Sondrel2Entries& e = binding_.entries();
  const int device = binding_.device();

  SondrelDeviceInfo info{};
  // The result is not checked; a failed call leaves info zeroed, and Percent then gives 100 for
  // both axes.
  e.SondrelDevice_GetInfo(device, &info);
  const std::int32_t roiWidthPercent = Percent(block.CustomParams_CustomWidth, info.sensorWidthPix);
  std::int32_t fullBandwidth = block.camera.Camera_BusBandwidthPercentage;
  std::int32_t roiHeightPercent = block.camera.Camera_ImageROIPercentage;
  // When this call returns 0, bandwidth and ROI height come from the custom parameters: for
  // example, a custom height of 512 on a 1024-pixel sensor gives 50.
  if (e.SondrelDevice_IsSettingSupported(device, "DeviceBinning") == 0) {
    fullBandwidth = block.CustomParams_FullFrameBandwidth;
    roiHeightPercent = Percent(block.CustomParams_CustomHeight, info.sensorHeightPix);
  }
  const double distance = videoCap_ != nullptr ? videoCap_->Distance : 0.0;
  // The device takes its focal length in centimetres (and reports it so: the video hardware
  // configuration multiplies what it reads by 10); the stored lens is in millimetres.
  const double lensCm = videoCap_ != nullptr ? videoCap_->Lens / 10.0 : 0.0;

  // Each setter passes the address of a local of the named type and ignores the result.
  auto setInt = [&](const char* name, std::int32_t value) {
    e.SondrelSettings_SetValue(settings, name, Sondrel_TYPE_INT32, &value);
  };
  auto setDouble = [&](const char* name, double value) {
    e.SondrelSettings_SetValue(settings, name, Sondrel_TYPE_FLOAT64, &value);
  };
  auto setBool = [&](const char* name, bool value) {
    // A bool travels as one byte, 0 or 1.
    const std::uint8_t byte = value ? 1 : 0;
    e.SondrelSettings_SetValue(settings, name, Sondrel_TYPE_BOOL, &byte);
  };
  setInt("DeviceBandwidthPercentFull", fullBandwidth);
  setInt("DeviceRoiSizePercentY", roiHeightPercent);
  setInt("DeviceRoiSizePercentX", roiWidthPercent);
  setInt("DeviceBandwidthPercentTracking", block.CustomParams_TrackingFrameBandwidth);
  setInt("DeviceBinning", block.CustomParams_Binning);
  setDouble("DeviceExposure", block.CustomParams_ExposureMs);
  setDouble("DeviceGainValue", block.camera.Camera_GainValue);
  setInt("DeviceGainMode", block.camera.Camera_GainMethod);
  setDouble("DeviceRoiMoveThresholdPercentX", block.CustomParams_TrackingMoveThresholdPer);
  setDouble("DeviceRoiMoveThresholdPercentY", block.CustomParams_TrackingMoveThresholdPer);
  // Forced on whatever the block holds.
  setBool("ImageProcForceLargeSA", true);
  setBool("DeviceImageProcessingEnabled", block.processing.Processing_EnableProcessing);
  setInt("DeviceImageProcessingEyesToUse", block.processing.Processing_EyesToProcess);
  setDouble("DeviceDistance", distance);
  setDouble("DeviceLensFocalLength", lensCm);
  setInt("DeviceGazePointFilterMode", block.CustomParams_FilterMode);
  setDouble("DeviceImageProcessingEyeRadiusLeft", block.CustomParams_EyeRadiusLeft);
  setDouble("DeviceImageProcessingEyeRadiusRight", block.CustomParams_EyeRadiusRight);
  setInt(kAlgorithm, block.CustomParams_ImageProcAlgorithm);
  setBool("UseMedianFilter", block.CustomParams_UseMedianFilter);
  setInt("DeviceBandwidthMode", block.CustomParams_BandwidthMode);
  // The display window is always switched off, through the bool wrapper rather than the setter
  // above.
  e.SondrelSettings_SetValueBool(settings, "DeviceDisplayWindowEnabled", false);

  // Without a writer from the library the image source is not pushed. Read-modify-write keeps the
  // upper 28 bits: register 0x12345673 with source 5 becomes 0x12345675.
  if (SondrelDevice_SetDeviceRegister_t write = binding_.registerWriter()) {
    const std::uint32_t source = static_cast<std::uint32_t>(block.CustomParams_ImageSource) & 0xFu;
    write(device, kBus, kImageSourceRegister, (ReadImageSourceRegister() & ~0xFu) | source);
  }

  setInt(
      "DeviceGazePointFilterValue",
      GazeFilterValue(block.CustomParams_FilterMode, block.processing.Processing_SmoothingFactor));
  // Until these imports the values only sit in the container; the device takes them first, then
  // the library.
  e.SondrelDevice_ImportSettings(device, settings);
  e.SondrelAPI_ImportSettings(settings);
}

}  // namespace vistrel
