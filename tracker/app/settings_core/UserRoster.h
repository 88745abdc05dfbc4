// The users that the Users settings page edits: every user's working options, the options as
// loaded or last applied, and where each user came from, so that Apply can bring the data folder
// in line: one settings file per user ("Settings_" + name + ".txt"), "UserList.txt", and the
// calibration files ("Calibration_" / "SondrelCalibration_" + name + ".cal"), which follow a
// renamed user and go with a deleted one. Nothing touches the data folder before Apply, apart
// from Cancel's removal of calibrations made for users that Cancel drops.
// User-interface thread only.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "LiveOptions.h"
#include "UserList.h"
#include "UserSettings.h"

namespace vistrel {

class UserRoster {
 public:
  using OptionsByUser = std::map<std::string, LiveOptions>;

  // What Apply could not write; empty when it succeeded.
  struct ApplyResult {
    std::vector<std::filesystem::path> failedFiles;
    bool ok() const { return failedFiles.empty(); }
  };

  // Reads the user list (LoadUserList) and loads each user's options with the layered loader
  // (defaults, default files, system file, then the user's own file); the baseline is the same.
  void Load(const std::filesystem::path& dataFolder, const std::string& currentUserName,
            UserSettings& loader);

  const UserNames& originalUsers() const { return originalUsers_; }
  const OptionsByUser& userOptions() const { return userOptions_; }
  const OptionsByUser& baselineOptions() const { return baselineOptions_; }
  bool Contains(const std::string& name) const { return userOptions_.count(name) != 0; }
  // The user's working options; nullptr for a name not in the roster.
  const LiveOptions* Find(const std::string& name) const;
  // Stores working options under the name (adding the name when it is new).
  void Store(const std::string& name, const LiveOptions& options);

  // Adds a new user under the first free name of base, base + "2", base + "3", ... with the
  // options as working and baseline options; returns the name.
  std::string Add(const std::string& base, const LiveOptions& options);
  // Moves a user's options (working and baseline) to a new name. The user keeps their files:
  // Apply renames them. Nothing when the names are equal or oldName is unknown.
  void Rename(const std::string& oldName, const std::string& newName);
  // Drops a user with their unapplied edits.
  void Remove(const std::string& name);

  // True when the roster no longer matches what was loaded or applied: other names, a user of
  // the baseline missing, or a user's options differing from the baseline (OptionsEqual).
  bool ChangedSinceBaseline() const;

  // Brings the data folder in line with the roster:
  // 1. writes every user's settings file with the settings writer, the current user last so
  //    that "System_Settings.txt" holds the current user's system values; a renamed user's file
  //    starts from their old file (its other lines survive), a new user's from nothing;
  // 2. writes "UserList.txt";
  // 3. only when all of that succeeded: renames the calibration files of renamed users (a file
  //    made in the meantime for a new name is kept), deletes the settings and calibration files
  //    of removed users, and makes the roster its own new baseline.
  // A failed write leaves every old file in place and the roster as it was; the failed files
  // are returned. A renamed user's old file that exists but cannot be read (no regular file,
  // larger than kMaxSettingsFileBytes) fails the apply before anything is written.
  ApplyResult Apply(const std::filesystem::path& dataFolder, const std::string& currentUserName,
                    UserSettings& writer);

  // Cancel: deletes the calibration files of users that were added, copied or renamed since the
  // last load or apply (a calibration made for them meanwhile does not survive Cancel).
  void DiscardAddedUsers(const std::filesystem::path& dataFolder) const;

 private:
  // Original name of each user: the name at the last load or apply, none for added users.
  std::optional<std::string> OriginOf(const std::string& name) const;
  void MoveCalibrationFiles(const std::filesystem::path& dataFolder) const;
  void DeleteRemovedUsersFiles(const std::filesystem::path& dataFolder) const;

  UserNames originalUsers_;
  OptionsByUser userOptions_;
  OptionsByUser baselineOptions_;
  std::map<std::string, std::optional<std::string>> origins_;
};

// File names of a user in the data folder.
std::filesystem::path UserSettingsFile(const std::filesystem::path& dataFolder,
                                       const std::string& name);
std::filesystem::path UserCalibrationFile(const std::filesystem::path& dataFolder,
                                          const std::string& name);
std::filesystem::path UserDeviceCalibrationFile(const std::filesystem::path& dataFolder,
                                                const std::string& name);

}  // namespace vistrel
