// The settings values a device's frame thread works with.
#include "DeviceConfig.h"

namespace sondrel2 {

// Each field reads its setting by name from the store. Integer settings are truncated by the cast,
// so 2.9 becomes 2. Both mode settings count as manual only when their value is exactly 1.
DeviceConfig DeviceConfig::from(const SettingStore& store) {
  DeviceConfig c;
  auto integer = [&store](const char* name) { return static_cast<int>(store.number(name)); };
  c.bandwidthManual = integer("DeviceBandwidthMode") == 1;
  c.bandwidthFullPercent = integer("DeviceBandwidthPercentFull");
  c.bandwidthTrackingPercent = integer("DeviceBandwidthPercentTracking");
  c.exposureMs = store.number("DeviceExposure");
  c.flipX = store.flag("DeviceFlipX");
  c.flipY = store.flag("DeviceFlipY");
  c.gainManual = integer("DeviceGainMode") == 1;
  c.gainValue = store.number("DeviceGainValue");
  c.roiMoveThresholdXPercent = store.number("DeviceRoiMoveThresholdPercentX");
  c.roiMoveThresholdYPercent = store.number("DeviceRoiMoveThresholdPercentY");
  c.roiSizeXPercent = integer("DeviceRoiSizePercentX");
  c.roiSizeYPercent = integer("DeviceRoiSizePercentY");
  c.filterMode = integer("DeviceGazePointFilterMode");
  c.filterValue = integer("DeviceGazePointFilterValue");
  c.eyesToUse = integer("DeviceImageProcessingEyesToUse");
  c.interpolate = store.flag("DeviceInterpolateEnabled");
  c.processing = store.flag("DeviceImageProcessingEnabled");
  c.calibrate = store.flag("DeviceCalibrateEnabled");
  c.eyeRadiusLeftCm = store.number("DeviceImageProcessingEyeRadiusLeft");
  c.eyeRadiusRightCm = store.number("DeviceImageProcessingEyeRadiusRight");
  double factor = store.number("DeviceDownsampleScaleFactor");
  // A factor of 0 or below sends no image. Factors between 0 and 1 become 1, since the image is
  // never upsampled. 0.5 gives 1, and 2.5 stays 2.5.
  c.downsample = factor <= 0 ? 0.0f : factor < 1 ? 1.0f : static_cast<float>(factor);
  c.pseudoFilePath = store.text("DevicePseudoFilePath");
  return c;
}

}  // namespace sondrel2
