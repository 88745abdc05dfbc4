// The device settings the front end keeps in the profile's settings file and hands to the
// device library ("Device" + name in the library): each with its type, its allowed values as
// the texts the file holds, and its default. Built once; pure, any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace ravix {

enum class DeviceSettingType { Enum, Int, Double, Bool, Other };

struct DeviceSetting {
  QString name;  // without the "Device" prefix
  DeviceSettingType type = DeviceSettingType::Int;
  QStringList options;  // allowed values in order
  int defaultIndex = 0;

  const QString& defaultOption() const { return options.at(defaultIndex); }
};

// Indices of the catalogue entries that other code names.
enum DeviceSettingIndex : int {
  kBandwidthMode = 0,
  kBandwidthPercentFull = 1,
  kBandwidthPercentTracking = 2,
  kBinning = 3,
  kExposure = 4,
  kLensFocalLength = 8,
  kGainMode = 9,
  kGainValue = 10,
  kGazePointFilterMode = 15,
  kGazePointFilterValue = 16,
  kImageProcessingEyesToUse = 17,
  kImageProcessingEyeRadiusLeft = 21,
  kImageProcessingEyeRadiusRight = 22,
  kImageProcessingAlgorithm = 23,
};

// The 24 settings in their fixed order.
std::vector<DeviceSetting> buildDeviceSettingsCatalogue();

// Whether the entry at `index` also takes the text "Auto", which the device thread reads as the
// device's automatic mode (GainValue: GainMode "Auto"; BandwidthPercentTracking: BandwidthMode
// "Auto") and which the settings window's editor of that key writes for its "Auto" option.
bool takesAutoText(int index);

}  // namespace ravix
