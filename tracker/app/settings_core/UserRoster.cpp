// The Users page's users and how Apply and Cancel bring the data folder in line with them.
#include "UserRoster.h"

#include <set>
#include <system_error>

#include "Log.h"
#include "SettingsStore.h"
#include "ValidateOptions.h"
#include "platform/FileContents.h"

namespace vistrel {
namespace {

// Every calibration operation below runs once per prefix, so both kinds of calibration file move
// and go together.
constexpr const char* kCalibrationPrefixes[] = {"Calibration_", "SondrelCalibration_"};

std::filesystem::path CalibrationFile(const std::filesystem::path& dataFolder, const char* prefix,
                                      const std::string& name) {
  return dataFolder / (prefix + name + ".cal");
}

// Where a renamed user's calibration file waits between leaving its old name and taking the new
// one, so that users who swapped names never overwrite each other's files.
std::filesystem::path RenamingFile(const std::filesystem::path& dataFolder, const char* prefix,
                                   const std::string& newName) {
  return dataFolder / (prefix + newName + ".cal.renaming");
}

bool Exists(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::exists(file, error);
}

// Removing a file that is not there is no error and logs nothing; a real failure is only logged,
// never reported to the caller.
void RemoveFile(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::remove(file, error);
  if (error) LogMessage("**** User file cannot be deleted: " + file.string());
}

bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (error) LogMessage("**** User file cannot be renamed: " + from.string());
  return !error;
}

}  // namespace

std::filesystem::path UserSettingsFile(const std::filesystem::path& dataFolder,
                                       const std::string& name) {
  return dataFolder / ("Settings_" + name + ".txt");
}

std::filesystem::path UserCalibrationFile(const std::filesystem::path& dataFolder,
                                          const std::string& name) {
  return CalibrationFile(dataFolder, "Calibration_", name);
}

std::filesystem::path UserDeviceCalibrationFile(const std::filesystem::path& dataFolder,
                                                const std::string& name) {
  return CalibrationFile(dataFolder, "SondrelCalibration_", name);
}

// Every listed user, including the current one that LoadUserList adds, gets options from the
// loader keyed by the bare file name, and starts as their own origin.
void UserRoster::Load(const std::filesystem::path& dataFolder, const std::string& currentUserName,
                      UserSettings& loader) {
  originalUsers_ = LoadUserList(dataFolder, currentUserName);
  userOptions_.clear();
  origins_.clear();
  for (const std::string& name : originalUsers_) {
    LiveOptions options{};
    loader.LoadUserSettings(dataFolder, UserSettingsFile(dataFolder, name).filename().string(),
                            options);
    userOptions_[name] = options;
    origins_[name] = name;
  }
  // Copied after the loop, so right after Load ChangedSinceBaseline sees equal maps and reports
  // false.
  baselineOptions_ = userOptions_;
}

const LiveOptions* UserRoster::Find(const std::string& name) const {
  const auto found = userOptions_.find(name);
  return found == userOptions_.end() ? nullptr : &found->second;
}

// Leaves baseline and origin alone; a name first seen here has no origin, so Apply treats it like
// an added user.
void UserRoster::Store(const std::string& name, const LiveOptions& options) {
  userOptions_[name] = options;
}

// Taken names come from the working roster, so a removed but unapplied user's name can be reused;
// its empty origin makes Apply clear that old file.
std::string UserRoster::Add(const std::string& base, const LiveOptions& options) {
  UserNames taken;
  for (const auto& entry : userOptions_) taken.insert(entry.first);
  const std::string name = UniqueUserName(base, taken);
  userOptions_[name] = options;
  baselineOptions_[name] = options;
  origins_[name] = std::nullopt;
  return name;
}

// An existing user under newName is overwritten. The origin travels with the user: A renamed to B,
// then C, keeps origin A; renaming back to A makes them unrenamed again.
void UserRoster::Rename(const std::string& oldName, const std::string& newName) {
  if (oldName == newName) return;
  const auto found = userOptions_.find(oldName);
  if (found == userOptions_.end()) return;
  userOptions_[newName] = found->second;
  userOptions_.erase(oldName);
  if (const auto baseline = baselineOptions_.find(oldName); baseline != baselineOptions_.end()) {
    baselineOptions_[newName] = baseline->second;
    baselineOptions_.erase(oldName);
  }
  // OriginOf must be read before the erase below drops the old entry.
  origins_[newName] = OriginOf(oldName);
  origins_.erase(oldName);
}

// The name stays in originalUsers_, which is how Apply finds the files to delete.
void UserRoster::Remove(const std::string& name) {
  userOptions_.erase(name);
  baselineOptions_.erase(name);
  origins_.erase(name);
}

std::optional<std::string> UserRoster::OriginOf(const std::string& name) const {
  const auto found = origins_.find(name);
  return found == origins_.end() ? std::nullopt : found->second;
}

// Name checks first catch added, removed and renamed users; the loop then catches edited options.
// Renaming A to B and back leaves both maps equal and gives false.
bool UserRoster::ChangedSinceBaseline() const {
  if (userOptions_.size() != originalUsers_.size()) return true;
  for (const auto& entry : userOptions_) {
    if (originalUsers_.count(entry.first) == 0) return true;
  }
  for (const auto& [name, baseline] : baselineOptions_) {
    const LiveOptions* working = Find(name);
    if (working == nullptr || !OptionsEqual(*working, baseline)) return true;
  }
  return false;
}

UserRoster::ApplyResult UserRoster::Apply(const std::filesystem::path& dataFolder,
                                          const std::string& currentUserName,
                                          UserSettings& writer) {
  // Every old file a renamed user's new file starts from, read before any file is written.
  // An old file that is there but cannot be read stops the apply before anything is written:
  // the renamed user's lines would be lost.
  std::map<std::string, std::string> startingContents;
  ApplyResult unreadable;
  for (const auto& entry : userOptions_) {
    const std::optional<std::string> origin = OriginOf(entry.first);
    // Only renamed users need their old file; added users (no origin) and unchanged ones are
    // skipped.
    if (!origin || *origin == entry.first) continue;
    const std::filesystem::path originFile = UserSettingsFile(dataFolder, *origin);
    platform::FileBytes read = platform::readRegularFile(originFile, kMaxSettingsFileBytes);
    if (read) {
      startingContents[entry.first] = std::move(read.bytes);
    } else if (read.error != platform::FileReadError::Missing) {
      LogMessage("**** Settings file cannot be read: " + originFile.string() + ": " +
                 platform::describeFileReadError(read.error, kMaxSettingsFileBytes));
      unreadable.failedFiles.push_back(originFile);
    }
  }
  if (!unreadable.ok()) return unreadable;

  // The current user is left out here and appended last; when they were removed or renamed away,
  // Contains fails and they are not saved at all.
  std::vector<std::string> saveOrder;
  for (const auto& entry : userOptions_) {
    if (entry.first != currentUserName) saveOrder.push_back(entry.first);
  }
  if (Contains(currentUserName)) saveOrder.push_back(currentUserName);

  ApplyResult result;
  for (const std::string& name : saveOrder) {
    const std::filesystem::path file = UserSettingsFile(dataFolder, name);
    // An empty origin compares unequal to any name, so added users take this branch as well as
    // renamed ones.
    if (OriginOf(name) != name) {
      // A new or renamed user: whatever lies under this name belonged to someone else.
      const auto starting = startingContents.find(name);
      const std::string bytes = starting == startingContents.end() ? "" : starting->second;
      // With no file there and nothing to carry over, nothing needs clearing; otherwise the
      // previous holder's file is replaced by the renamed user's old lines or by nothing.
      if ((Exists(file) || !bytes.empty()) &&
          !platform::replaceFileContents(file, file.string() + ".temp", bytes)) {
        result.failedFiles.push_back(file);
        continue;
      }
    }
    // The stem is the file name without ".txt", such as "Settings_Anna".
    if (!writer.SaveSettings(dataFolder, file.stem().string(), userOptions_.at(name))) {
      result.failedFiles.push_back(file);
    }
  }
  // Stops before the user list, calibrations and deletions, and before the baseline changes, so
  // another Apply can retry from the same roster.
  if (!result.ok()) return result;

  UserNames names;
  for (const auto& entry : userOptions_) names.insert(entry.first);
  if (!SaveUserList(dataFolder, names)) {
    result.failedFiles.push_back(dataFolder / kUserListFileName);
    return result;
  }

  // Both read originalUsers_ and origins_ as they were, so they must run before the baseline is
  // reset below.
  MoveCalibrationFiles(dataFolder);
  DeleteRemovedUsersFiles(dataFolder);

  originalUsers_ = names;
  baselineOptions_ = userOptions_;
  origins_.clear();
  for (const std::string& name : names) origins_[name] = name;
  return result;
}

void UserRoster::MoveCalibrationFiles(const std::filesystem::path& dataFolder) const {
  std::vector<std::pair<std::string, std::string>> renamed;  // (old name, new name)
  for (const auto& entry : userOptions_) {
    const std::optional<std::string> origin = OriginOf(entry.first);
    if (origin && *origin != entry.first) renamed.emplace_back(*origin, entry.first);
  }
  for (const char* prefix : kCalibrationPrefixes) {
    for (const auto& [oldName, newName] : renamed) {
      const std::filesystem::path from = CalibrationFile(dataFolder, prefix, oldName);
      if (Exists(from)) RenameFile(from, RenamingFile(dataFolder, prefix, newName));
    }
    for (const auto& [oldName, newName] : renamed) {
      const std::filesystem::path waiting = RenamingFile(dataFolder, prefix, newName);
      const std::filesystem::path to = CalibrationFile(dataFolder, prefix, newName);
      // When the new name was not an original user, a file already under it counts as calibrated
      // after the rename; under a reused original name it is the former holder's.
      const bool madeForNewName = originalUsers_.count(newName) == 0 && Exists(to);
      if (madeForNewName) {
        // Calibrated under the new name after the rename: the newer calibration stays.
        if (Exists(waiting)) RemoveFile(waiting);
      } else if (Exists(waiting)) {
        // std::filesystem::rename replaces a file already at the target, here the former holder's
        // calibration.
        RenameFile(waiting, to);
      } else if (Exists(to)) {
        RemoveFile(to);  // the calibration of the user who had this name before
      }
    }
  }
}

// Every origin is collected, but only renamed users' origins matter: unrenamed users are still in
// the roster and skipped below.
void UserRoster::DeleteRemovedUsersFiles(const std::filesystem::path& dataFolder) const {
  std::set<std::string> movedAway;
  for (const auto& entry : userOptions_) {
    if (const std::optional<std::string> origin = OriginOf(entry.first)) movedAway.insert(*origin);
  }
  for (const std::string& name : originalUsers_) {
    if (Contains(name)) continue;
    // A renamed user's old settings file goes too; Apply already carried its lines into the new
    // file.
    RemoveFile(UserSettingsFile(dataFolder, name));
    // A renamed user's calibration went with them; a deleted user's goes now.
    if (movedAway.count(name) != 0) continue;
    for (const char* prefix : kCalibrationPrefixes) {
      RemoveFile(CalibrationFile(dataFolder, prefix, name));
    }
  }
}

// Names not in the loaded list belong to added, copied or renamed users; an added Anna2 calibrated
// before Cancel loses Calibration_Anna2.cal. Removed original users keep their files.
void UserRoster::DiscardAddedUsers(const std::filesystem::path& dataFolder) const {
  for (const auto& entry : userOptions_) {
    if (originalUsers_.count(entry.first) != 0) continue;
    for (const char* prefix : kCalibrationPrefixes) {
      RemoveFile(CalibrationFile(dataFolder, prefix, entry.first));
    }
  }
}

}  // namespace vistrel
