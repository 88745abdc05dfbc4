// Every setting the device library knows.
#include "SettingCatalogue.h"

#include <algorithm>
#include <cmath>

namespace sondrel2 {
namespace {

using enum SettingScope;
using enum SettingAvailability;

// Each row gives the name, scope, native type, default, minimum and maximum, and optionally an
// availability; rows without one apply to all devices. Text rows carry zeros in the numeric
// columns, which defaultValue and normalisedValue never read for texts. findSetting returns the
// first row with a matching name, and the store constructor keys its values by name, so names must
// stay unique. DeviceBinning is kNoDevice, so no device store holds it. DevicePseudoFilePath
// exists only on playback devices.
const std::vector<SettingSpec> kCatalogue = {
    {"DeviceBandwidthMode", kDevice, Sondrel_TYPE_INT32, 0, 0, 1},  // 0 auto, 1 manual
    {"DeviceBandwidthPercentFull", kDevice, Sondrel_TYPE_INT32, 50, 1, 100},
    {"DeviceBandwidthPercentTracking", kDevice, Sondrel_TYPE_INT32, 50, 1, 100},
    {"DeviceBinning", kDevice, Sondrel_TYPE_INT32, 1, 1, 4, kNoDevice},
    {"DeviceExposure", kDevice, Sondrel_TYPE_FLOAT64, 8, 1, 50},  // ms
    {"DeviceFlipX", kDevice, Sondrel_TYPE_BOOL, 0, 0, 1},
    {"DeviceFlipY", kDevice, Sondrel_TYPE_BOOL, 0, 0, 1},
    {"DeviceDistance", kDevice, Sondrel_TYPE_FLOAT64, 70, 30, 350},            // cm
    {"DeviceLensFocalLength", kDevice, Sondrel_TYPE_FLOAT64, 1.6, 0.1, 10.1},  // cm
    {"DeviceGainMode", kDevice, Sondrel_TYPE_INT32, 0, 0, 1},                  // 0 auto, 1 manual
    {"DeviceGainValue", kDevice, Sondrel_TYPE_FLOAT64, 34, 0, 100},
    {"DeviceRoiMoveThresholdPercentX", kDevice, Sondrel_TYPE_FLOAT64, 20, 1, 100},
    {"DeviceRoiMoveThresholdPercentY", kDevice, Sondrel_TYPE_FLOAT64, 20, 1, 100},
    {"DeviceRoiSizePercentX", kDevice, Sondrel_TYPE_INT32, 50, 1, 100},
    {"DeviceRoiSizePercentY", kDevice, Sondrel_TYPE_INT32, 20, 1, 100},
    {"DeviceGazePointFilterMode", kDevice, Sondrel_TYPE_INT32, 3, 0, 5},
    {"DeviceGazePointFilterValue", kDevice, Sondrel_TYPE_INT32, 69, 0, 10000},
    {"DeviceImageProcessingEyesToUse", kDevice, Sondrel_TYPE_INT32, 2, 0, 3},
    {"DeviceInterpolateEnabled", kDevice, Sondrel_TYPE_BOOL, 1, 0, 1},
    {"DeviceImageProcessingEnabled", kDevice, Sondrel_TYPE_BOOL, 1, 0, 1},
    {"DeviceCalibrateEnabled", kDevice, Sondrel_TYPE_BOOL, 1, 0, 1},
    {"DeviceImageProcessingEyeRadiusLeft", kDevice, Sondrel_TYPE_FLOAT64, 1.3, 0.1, 3.1},  // cm
    {"DeviceImageProcessingEyeRadiusRight", kDevice, Sondrel_TYPE_FLOAT64, 1.3, 0.1, 3.1},
    {"DeviceImageProcessingAlgorithm", kDevice, Sondrel_TYPE_INT32, 3, 0, 4},
    {"DeviceDownsampleScaleFactor", kDevice, Sondrel_TYPE_FLOAT32, 1, 0, 64},
    {"DeviceDisplayWindowScaleFactor", kDevice, Sondrel_TYPE_FLOAT32, 1, 0, 64},
    {"DeviceDisplayWindowEnabled", kDevice, Sondrel_TYPE_BOOL, 1, 0, 1},
    {"ImageProcForceLargeSA", kDevice, Sondrel_TYPE_BOOL, 1, 0, 1},
    {"UseMedianFilter", kDevice, Sondrel_TYPE_BOOL, 0, 0, 1},
    {"DevicePseudoFilePath", kDevice, Sondrel_TYPE_STRING, 0, 0, 0, kPlaybackDevices},
    {"SystemPseudoDeviceCount", kLibrary, Sondrel_TYPE_INT32, 0, 0, 4},
    {"SystemLogFilePath", kLibrary, Sondrel_TYPE_STRING, 0, 0, 0},
};

}  // namespace

const std::vector<SettingSpec>& settingCatalogue() { return kCatalogue; }

// This is a linear search with an exact, case-sensitive comparison. The returned pointer points
// into the constant namespace-scope table, so it stays valid for the life of the program; an
// unknown name gives nullptr.
const SettingSpec* findSetting(const std::string& name) {
  for (const SettingSpec& entry : kCatalogue) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

// Texts always start empty, whatever defaultNumber holds. Integer defaults pass through a
// truncating cast, which is exact for the whole numbers the table uses.
SettingValue defaultValue(const SettingSpec& entry) {
  switch (entry.type) {
    case Sondrel_TYPE_STRING:
      return SettingValue::fromText("");
    case Sondrel_TYPE_BOOL:
      return SettingValue::fromBool(entry.defaultNumber != 0);
    case Sondrel_TYPE_FLOAT32:
    case Sondrel_TYPE_FLOAT64:
      return SettingValue::fromReal(entry.type, entry.defaultNumber);
    default:
      return SettingValue::fromInteger(entry.type, static_cast<std::int64_t>(entry.defaultNumber));
  }
}

// Strings and bools are only converted, never range-checked. Numbers go through double: an
// unconvertible value or NaN is rejected, infinities clamp to a bound, and the rest are clamped
// and then rounded half away from zero for integer types. For example, DeviceGainMode 0.6 gives 1,
// DeviceExposure 80 gives 50, and DeviceRoiSizePercentX given the text "-3" gives 1.
std::optional<SettingValue> normalisedValue(const SettingSpec& entry, const SettingValue& value) {
  if (entry.type == Sondrel_TYPE_STRING || entry.type == Sondrel_TYPE_BOOL) {
    return value.convertedTo(entry.type);
  }
  auto number = value.toReal();
  if (!number || std::isnan(*number)) return std::nullopt;
  double clamped = std::clamp(*number, entry.minimum, entry.maximum);
  if (entry.type == Sondrel_TYPE_FLOAT32 || entry.type == Sondrel_TYPE_FLOAT64) {
    return SettingValue::fromReal(entry.type, clamped);
  }
  // Clamping happens before rounding, so llround only ever sees values inside the small catalogue
  // ranges and cannot overflow.
  return SettingValue::fromInteger(entry.type, static_cast<std::int64_t>(std::llround(clamped)));
}

// kNoDevice keeps a setting off every device. The final return is reached only for an enum value
// outside the four listed.
bool isAvailable(const SettingSpec& entry, bool playbackDevice) {
  switch (entry.availability) {
    case SettingAvailability::kAllDevices:
      return true;
    case SettingAvailability::kCameraDevices:
      return !playbackDevice;
    case SettingAvailability::kPlaybackDevices:
      return playbackDevice;
    case SettingAvailability::kNoDevice:
      return false;
  }
  return false;
}

}  // namespace sondrel2
