// Every setting the device library knows: its name, whether it belongs to a device or to the
// library, its native type, default and range, and which devices have it. Imports convert a
// caller's value to the native type and clamp numbers into the range.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "SettingValue.h"

namespace sondrel2 {

enum class SettingScope { kDevice, kLibrary };
enum class SettingAvailability { kAllDevices, kCameraDevices, kPlaybackDevices, kNoDevice };

struct SettingSpec {
  const char* name;
  SettingScope scope;
  SondrelValueType type;
  double defaultNumber;  // bools: 0 or 1; unused for texts
  double minimum;
  double maximum;
  SettingAvailability availability = SettingAvailability::kAllDevices;
};

const std::vector<SettingSpec>& settingCatalogue();
const SettingSpec* findSetting(const std::string& name);
SettingValue defaultValue(const SettingSpec& entry);
// The value as the setting keeps it: converted to the native type, numbers clamped into the
// range; nullopt when it cannot be converted.
std::optional<SettingValue> normalisedValue(const SettingSpec& entry, const SettingValue& value);
bool isAvailable(const SettingSpec& entry, bool playbackDevice);

}  // namespace sondrel2
