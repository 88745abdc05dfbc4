// The tracker's one table of settings keys: for every key its field in the live options block,
// its type, built-in default, valid range and the file it is saved to. Loading, saving,
// validation and comparison of the block all go through this table.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "LiveOptions.h"

namespace vistrel {

enum class SettingType { kBool, kInt32, kUInt32, kDouble };

enum class SettingFile {
  kUser,            // the user's settings file
  kSystem,          // "System_Settings.txt"
  kUserWithDevice,  // the user's file, and only while the device library is bound
  kNotSaved,        // read from the files, never written
};

struct SettingKey {
  std::string name;
  SettingType type;
  std::size_t offset;   // of the field in LiveOptions
  double defaultValue;  // booleans 0/1
  bool ranged;          // false: no range, or the binning rule (applied separately)
  double low;           // valid range when ranged; unsigned fields compare as unsigned
  double high;
  SettingFile file;
};

// Every key, in the table's order (the 64 "DisableControls_" keys last, in their order).
const std::vector<SettingKey>& SettingKeys();

// The key of the table with that name, or nullptr.
const SettingKey* FindSettingKey(const std::string& name);

// The field of a block at a key's offset, as the key's C++ type.
template <typename Field>
Field ReadField(const LiveOptions& block, const SettingKey& key) {
  Field value;
  std::memcpy(&value, reinterpret_cast<const char*>(&block) + key.offset, sizeof value);
  return value;
}

template <typename Field>
void WriteField(LiveOptions& block, const SettingKey& key, Field value) {
  std::memcpy(reinterpret_cast<char*>(&block) + key.offset, &value, sizeof value);
}

// Keys that get a default in the store but have no field and are never read.
inline constexpr std::array<const char*, 3> kUnusedDisableControlKeys = {
    "DisableControls_Camera_Bandwidth", "DisableControls_MorvaneLabs_UseFastAcquisition",
    "DisableControls_MorvaneLabs_FullFrameSearch"};

}  // namespace vistrel
