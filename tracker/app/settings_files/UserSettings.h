// The tracker's user and system settings: the layered load of the settings files into a live
// options block (built-in defaults, the machine's default file, the per-device default file,
// "System_Settings.txt", the user's file; later files win), the split save into the user's file
// and the system file, and the feature flags and custom camera geometry that a load leaves
// behind. Runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "DeviceSettingsLink.h"
#include "FeatureFlags.h"
#include "LiveOptions.h"
#include "SettingsStore.h"
#include "VideoCapSettings.h"

namespace vistrel {

// Where the settings come from besides the data folder. Pointers are not owned and may be null.
struct UserSettingsEnvironment {
  std::filesystem::path commonDataFolder;      // holds the default settings files
  std::filesystem::path calibrationFolder;     // created when a file holds AC105 or AC109
  const VideoCapSettings* videoCap = nullptr;  // stored device choice (per-device default file)
  DeviceSettingsLink* device = nullptr;        // null while the device library is not bound
};

// The camera geometry that the Sumix camera page offers as "custom" when a load found a
// geometry other than the two standard ones.
struct CustomGeometry {
  std::int32_t widthPix = 1360;
  std::int32_t heightPix = 512;
  std::int32_t binning = 1;
  double exposureMs = 10.0;
  double moveThresholdPer = 4.0;
  bool available = false;
};

class UserSettings {
 public:
  UserSettings(SettingsStore& store, UserSettingsEnvironment environment)
      : store_(store), environment_(std::move(environment)) {}

  void SetEnvironment(UserSettingsEnvironment environment) {
    environment_ = std::move(environment);
  }

  // Layered load into block: seeds every key's default in the store (the store is not
  // cleared), takes the eye radii from the device while it is bound, merges the default file,
  // the per-device default file (device rows 1..17), folder/"System_Settings.txt" and
  // folder/userFileName (missing files are skipped), reads every key with its typed getter
  // (the eye radii only while the device library is bound; 0.75 otherwise), validates, runs the
  // custom preset check and loads the feature flags. Values that are not numbers (or not
  // true/false) and values out of range are logged with the file they came from.
  void LoadUserSettings(const std::filesystem::path& folder, const std::string& userFileName,
                        LiveOptions& block);

  // Writes the block's user keys to folder/(baseName + ".txt") and its system keys to
  // folder/"System_Settings.txt"; comments and other keys in both files survive. A system key
  // that the user's file also holds is updated there too, so the next load (where the user's
  // file wins) reads the saved value back. While the device library is bound its settings
  // container goes to folder/("Sondrel" + baseName + ".txt"). False when the user's file cannot
  // be written (the system file is then left as it was) or when the system file cannot be.
  // Leaves the store holding the system keys.
  bool SaveSettings(const std::filesystem::path& folder, const std::string& baseName,
                    const LiveOptions& block);

  // Reads the feature flags from the store: a flag changes only when its key holds "true" or
  // "false"; AC105 and AC109 create the calibration folder whenever present; AC103 together with
  // a valid AC103_Intensity sets the calibration grey to the intensity's low byte.
  void LoadFeatureFlags();

  const FeatureFlags& featureFlags() const { return featureFlags_; }
  const CustomGeometry& customGeometry() const { return customGeometry_; }

 private:
  void SeedDefaults();
  void ReadBlock(LiveOptions& image) const;
  void CheckCustomPreset(LiveOptions& block);
  void CreateCalibrationFolder() const;

  SettingsStore& store_;
  UserSettingsEnvironment environment_;
  FeatureFlags featureFlags_;
  CustomGeometry customGeometry_;
};

}  // namespace vistrel
