// Layered loading and split saving of the tracker's settings files.
#include "UserSettings.h"

#include <cstring>
#include <system_error>

#include "ClassicLocale.h"
#include "Log.h"
#include "SettingsKeys.h"
#include "ValidateOptions.h"

namespace vistrel {
namespace {

// Device keys get this radius when no device is bound, and SeedDefaults uses it for a side the
// device reports no radius for.
constexpr double kDefaultEyeRadius = 0.75;
constexpr const char* kSystemFileName = "System_Settings.txt";
constexpr const char* kDefaultFileBase = "VistrelSettings_Default";

// Device keys are read from the store and saved to the user file only while a device is bound;
// otherwise ReadBlock forces them to kDefaultEyeRadius.
bool IsDeviceKey(const SettingKey& key) { return key.file == SettingFile::kUserWithDevice; }

// The byte width LogClampedFields compares at the key's offset: 1 for a bool, 8 for a double, 4
// for both integer types.
std::size_t FieldSize(const SettingKey& key) {
  switch (key.type) {
    case SettingType::kBool:
      return 1;
    case SettingType::kDouble:
      return 8;
    default:
      return 4;
  }
}

// Renders a field for log lines; doubles use the classic locale with 25 significant digits, so the
// text does not depend on the user's locale and shows values that differ only slightly as
// different.
std::string FieldText(const LiveOptions& block, const SettingKey& key) {
  switch (key.type) {
    case SettingType::kBool:
      return ReadField<std::uint8_t>(block, key) != 0 ? "true" : "false";
    case SettingType::kInt32:
      return std::to_string(ReadField<std::int32_t>(block, key));
    case SettingType::kUInt32:
      return std::to_string(ReadField<std::uint32_t>(block, key));
    case SettingType::kDouble:
      return FormatClassic("%.25g", ReadField<double>(block, key));
  }
  return {};
}

// A null entry, or an entry with an empty source, is reported as "the built-in defaults".
std::string SourceText(const SettingsStore::Entry* entry) {
  return entry == nullptr || entry->source.empty() ? "the built-in defaults"
                                                   : entry->source.string();
}

// True when the whole text is what the key's type expects.
bool IsWellFormed(const std::string& value, SettingType type) {
  // An int32 may take one leading sign and then falls through to the digit check, so "+12" passes
  // while "-" alone fails because nothing follows the sign; a uint32 takes no sign.
  std::size_t i = 0;
  switch (type) {
    case SettingType::kInt32:
      if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
      [[fallthrough]];
    case SettingType::kUInt32:
      if (i == value.size()) return false;
      for (; i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9') return false;
      }
      return true;
    // %n counts the characters the scan used, so "1.5x" scans one value but uses 3 of 4 characters
    // and is refused.
    case SettingType::kDouble: {
      double scanned = 0.0;
      int consumed = 0;
      return ScanClassic(value.c_str(), "%lg%n", &scanned, &consumed) == 1 &&
             static_cast<std::size_t>(consumed) == value.size();
    }
    case SettingType::kBool:
      return true;  // a bad boolean already fails its getter and is logged there
  }
  return false;
}

// Reads one key into the image with the getter of its type; logs malformed values.
void ReadKey(const SettingsStore& store, const SettingKey& key, LiveOptions& image) {
  const SettingsStore::Entry* entry = store.Find(key.name);
  // Only logs; the typed getter below still decides whether the value is taken. Empty values are
  // not checked.
  if (entry != nullptr && !entry->value.empty() && !IsWellFormed(entry->value, key.type)) {
    LogMessage("**** Settings: [" + key.name + "] \"" + entry->value + "\" in " +
               SourceText(entry) + " is not a valid number");
  }
  // When the getter fails, the image keeps the field's prior value, which is the block's value
  // passed in by LoadUserSettings.
  switch (key.type) {
    case SettingType::kBool: {
      bool value = false;
      if (store.GetSettingBool(key.name, value)) {
        WriteField(image, key, value);
      } else if (entry != nullptr && !entry->value.empty()) {
        LogMessage("**** Settings: [" + key.name + "] \"" + entry->value + "\" in " +
                   SourceText(entry) + " is neither true nor false");
      }
      break;
    }
    case SettingType::kInt32: {
      std::int32_t value = 0;
      if (store.GetSettingInt(key.name, value)) WriteField(image, key, value);
      break;
    }
    case SettingType::kUInt32: {
      std::uint32_t value = 0;
      if (store.GetSettingUInt(key.name, value)) WriteField(image, key, value);
      break;
    }
    case SettingType::kDouble: {
      double value = 0.0;
      if (store.GetSettingDouble(key.name, value)) WriteField(image, key, value);
      break;
    }
  }
}

void SetKeyFromBlock(SettingsStore& store, const SettingKey& key, const LiveOptions& block) {
  switch (key.type) {
    case SettingType::kBool:
      store.SetSettingBool(key.name, ReadField<std::uint8_t>(block, key) != 0);
      break;
    case SettingType::kInt32:
      store.SetSettingInt(key.name, ReadField<std::int32_t>(block, key));
      break;
    case SettingType::kUInt32:
      store.SetSettingUInt(key.name, ReadField<std::uint32_t>(block, key));
      break;
    case SettingType::kDouble:
      store.SetSettingDouble(key.name, ReadField<double>(block, key));
      break;
  }
}

// Defaults are held as doubles and converted per type; the integer casts truncate toward zero, so
// 2.9 would seed 2.
void SeedKey(SettingsStore& store, const SettingKey& key, double value) {
  switch (key.type) {
    case SettingType::kBool:
      store.SetSettingBool(key.name, value != 0.0);
      break;
    case SettingType::kInt32:
      store.SetSettingInt(key.name, static_cast<std::int64_t>(value));
      break;
    case SettingType::kUInt32:
      store.SetSettingUInt(key.name, static_cast<std::uint64_t>(value));
      break;
    case SettingType::kDouble:
      store.SetSettingDouble(key.name, value);
      break;
  }
}

// Any field ValidateOptions changed is logged with its value before and after, and with the file
// the store last took that key from.
void LogClampedFields(const SettingsStore& store, const LiveOptions& before,
                      const LiveOptions& after) {
  for (const SettingKey& key : SettingKeys()) {
    const char* old = reinterpret_cast<const char*>(&before) + key.offset;
    const char* now = reinterpret_cast<const char*>(&after) + key.offset;
    if (std::memcmp(old, now, FieldSize(key)) == 0) continue;
    LogMessage("Settings: [" + key.name + "] " + FieldText(before, key) + " from " +
               SourceText(store.Find(key.name)) + " is out of range, now " + FieldText(after, key));
  }
}

// Only these two presets count as standard: binning 1 and 10 ms exposure with either 1304×304 and
// threshold 2.5, or 1360×512 and threshold 4.0.
bool IsStandardGeometry(const LiveOptions& block) {
  const bool common = block.CustomParams_Binning == 1 && block.CustomParams_ExposureMs == 10.0;
  const bool small = block.CustomParams_CustomWidth == 1304 &&
                     block.CustomParams_CustomHeight == 304 &&
                     block.CustomParams_TrackingMoveThresholdPer == 2.5;
  const bool large = block.CustomParams_CustomWidth == 1360 &&
                     block.CustomParams_CustomHeight == 512 &&
                     block.CustomParams_TrackingMoveThresholdPer == 4.0;
  return common && (small || large);
}

}  // namespace

// Runs before any file is loaded, so every file can override these values; eye radii the device
// exports replace the table's defaults.
void UserSettings::SeedDefaults() {
  for (const SettingKey& key : SettingKeys()) SeedKey(store_, key, key.defaultValue);
  if (environment_.device != nullptr) {
    if (const std::optional<EyeRadii> radii = environment_.device->ExportEyeRadii()) {
      store_.SetSettingDouble("CustomParams_EyeRadiusLeft",
                              radii->left.value_or(kDefaultEyeRadius));
      store_.SetSettingDouble("CustomParams_EyeRadiusRight",
                              radii->right.value_or(kDefaultEyeRadius));
    }
  }
  for (const char* key : kUnusedDisableControlKeys) store_.SetSettingInt(key, 0);
}

void UserSettings::ReadBlock(LiveOptions& image) const {
  const bool deviceBound = environment_.device != nullptr;
  for (const SettingKey& key : SettingKeys()) {
    // Without a device, the stored device keys are ignored whatever the files hold.
    if (IsDeviceKey(key) && !deviceBound) {
      WriteField(image, key, kDefaultEyeRadius);
      continue;
    }
    ReadKey(store_, key, image);
  }
}

void UserSettings::LoadUserSettings(const std::filesystem::path& folder,
                                    const std::string& userFileName, LiveOptions& block) {
  const std::filesystem::path defaultFile =
      environment_.commonDataFolder / (std::string(kDefaultFileBase) + ".txt");
  std::filesystem::path deviceDefaultFile = defaultFile;
  // Device ids 1 through 17 select a default file named after the current device; any other id, or
  // no video settings, falls back to the plain default file.
  if (const VideoCapSettings* videoCap = environment_.videoCap;
      videoCap != nullptr && videoCap->CurrentDevID >= 1 && videoCap->CurrentDevID <= 17) {
    deviceDefaultFile = environment_.commonDataFolder /
                        (std::string(kDefaultFileBase) + "_" + videoCap->CurrentDevName + ".txt");
  }

  SeedDefaults();
  // Later files override earlier ones: common defaults, device defaults, the system file, then the
  // user's file.
  for (const std::filesystem::path& file :
       {defaultFile, deviceDefaultFile, folder / kSystemFileName, folder / userFileName}) {
    store_.LoadSettingsFile(file);
  }

  // Validation works on a copy, so block changes only once validation is done; `read` keeps the
  // values before clamping for the log.
  LiveOptions image = block;
  ReadBlock(image);
  const LiveOptions read = image;
  ValidateOptions(image);
  LogClampedFields(store_, read, image);
  block = image;

  // Runs after validation, so the preset check sees the clamped geometry.
  CheckCustomPreset(block);
  LoadFeatureFlags();
}

void UserSettings::CheckCustomPreset(LiveOptions& block) {
  // For a standard geometry, customGeometry_ and the configuration are left as they were.
  if (IsStandardGeometry(block)) return;
  customGeometry_.widthPix = block.CustomParams_CustomWidth;
  customGeometry_.heightPix = block.CustomParams_CustomHeight;
  customGeometry_.binning = block.CustomParams_Binning;
  customGeometry_.exposureMs = block.CustomParams_ExposureMs;
  customGeometry_.moveThresholdPer = block.CustomParams_TrackingMoveThresholdPer;
  customGeometry_.available = true;
  // Configuration 2 marks the block as using the custom geometry recorded above.
  block.CustomParams_Configuration = 2;
}

void UserSettings::CreateCalibrationFolder() const {
  // An empty calibration path means there is no folder to create.
  if (environment_.calibrationFolder.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(environment_.calibrationFolder, error);
  if (error) {
    LogMessage("**** Calibration folder cannot be created: " +
               environment_.calibrationFolder.string());
  }
}

void UserSettings::LoadFeatureFlags() {
  struct Flag {
    const char* key;
    bool FeatureFlags::*value;
  };
  const Flag flags[] = {
      {"AC103", &FeatureFlags::AC103}, {"AC105", &FeatureFlags::AC105},
      {"AC109", &FeatureFlags::AC109}, {"AC110", &FeatureFlags::AC110},
      {"AC301", &FeatureFlags::AC301}, {"AC302", &FeatureFlags::AC302},
      {"AC303", &FeatureFlags::AC303}, {"AC304", &FeatureFlags::AC304},
  };
  for (const Flag& flag : flags) {
    bool value = false;
    // A flag whose key is missing or not a valid boolean keeps its earlier value.
    if (!store_.GetSettingBool(flag.key, value)) continue;
    featureFlags_.*flag.value = value;
    const std::string_view key = flag.key;
    // The folder is created whenever one of these keys parses, whether its value is true or false.
    if (key == "AC105" || key == "AC109") CreateCalibrationFolder();
    std::uint32_t intensity = 0;
    if (key == "AC103" && store_.GetSettingUInt("AC103_Intensity", intensity)) {
      // Only the low byte is kept: an intensity of 300 gives 44.
      featureFlags_.calibrationGreyLevel = static_cast<std::uint8_t>(intensity & 0xFF);
    }
  }
}

bool UserSettings::SaveSettings(const std::filesystem::path& folder, const std::string& baseName,
                                const LiveOptions& block) {
  const bool deviceBound = environment_.device != nullptr;
  const std::filesystem::path userFile = folder / (baseName + ".txt");
  // Read from the file on disk before it is rewritten, so a system key the user's file already
  // held stays in that file.
  const std::set<std::string> keysInUserFile = SettingsStore::KeysInFile(userFile);

  // Dropping the loaded layers means each file holds only the keys chosen below; after saving, the
  // store holds just the system keys.
  store_.Clear();
  for (const SettingKey& key : SettingKeys()) {
    const bool userKey = key.file == SettingFile::kUser || (IsDeviceKey(key) && deviceBound);
    const bool systemKeyHeldByUser =
        key.file == SettingFile::kSystem && keysInUserFile.count(key.name) != 0;
    if (userKey || systemKeyHeldByUser) SetKeyFromBlock(store_, key, block);
  }
  // If the user file fails, neither the device container nor the system file is written.
  if (!store_.SaveSettingsFile(userFile)) return false;

  if (deviceBound) {
    environment_.device->SaveSettingsContainer(folder / ("Sondrel" + baseName + ".txt"));
  }

  store_.Clear();
  for (const SettingKey& key : SettingKeys()) {
    // The system file gets every system key, including those also written to the user file.
    if (key.file == SettingFile::kSystem) SetKeyFromBlock(store_, key, block);
  }
  return store_.SaveSettingsFile(folder / kSystemFileName);
}

}  // namespace vistrel
