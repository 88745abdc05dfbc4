// The values of one device's settings that its frame thread works with, taken from its setting
// store after every import. A plain value.
#pragma once

#include <string>

#include "SettingStore.h"

namespace sondrel2 {

struct DeviceConfig {
  bool bandwidthManual = false;
  int bandwidthFullPercent = 50;
  int bandwidthTrackingPercent = 50;
  double exposureMs = 8;
  bool flipX = false;
  bool flipY = false;
  bool gainManual = false;
  double gainValue = 34;
  double roiMoveThresholdXPercent = 20;
  double roiMoveThresholdYPercent = 20;
  int roiSizeXPercent = 50;
  int roiSizeYPercent = 20;
  int filterMode = 3;
  int filterValue = 69;
  int eyesToUse = 2;  // 0 left, 1 right, 2 left and/or right, 3 both
  bool interpolate = true;
  bool processing = true;
  bool calibrate = true;
  double eyeRadiusLeftCm = 1.3;
  double eyeRadiusRightCm = 1.3;
  // Sensor pixels per image pixel; 0 sends no image.
  float downsample = 1;
  std::string pseudoFilePath;

  static DeviceConfig from(const SettingStore& store);
  // The gain the camera uses: the manual value, or what the automatic gain settles on.
  int gainInUse() const { return gainManual ? static_cast<int>(gainValue + 0.5) : kAutoGain; }

  static constexpr int kAutoGain = 28;
};

}  // namespace sondrel2
