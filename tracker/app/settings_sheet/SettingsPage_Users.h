// The Users page of the settings sheet: lists the tracker's users and lets the operator select,
// add, copy, rename, delete, export and import them. Selecting a user swaps the sheet's options
// copy to that user's options and reloads every page, so the whole sheet always edits the
// selected user. Nothing reaches the data folder or the live options block before the sheet's
// Apply (ApplyUserChanges); Cancel drops the changes (DiscardAddedUsers).
//
// User names are checked as they are typed in the rename editor (only blanks, underscores,
// letters and digits, no longer than the start-up file holds) and once more when the rename is
// committed. The list reacts only to the user's own selections.
// User-interface thread only.
#pragma once

#include <filesystem>
#include <string>

#include "SettingsPageTemplate.h"
#include "SettingsStore.h"
#include "UserRoster.h"
#include "UserSettings.h"

class QLineEdit;
class QListWidget;

namespace vistrel {

class SettingsPage_Users : public SettingsPageTemplate {
  Q_OBJECT

 public:
  // Loads the user list and every user's settings from the data folder.
  explicit SettingsPage_Users(Settings& sheet);

  void ApplyControlModes() override;
  bool IsModified() const override;
  void OptionsToControls() override {}

  // The first step of the sheet's Apply: stores the copy under the selected user, writes the
  // users' files (UserRoster::Apply), makes the selected user the current user and refreshes the
  // main dialog's current-user text. False, with the failure shown and nothing else changed,
  // when a file could not be written or a rename in progress is refused.
  bool ApplyUserChanges();
  // The first step of the sheet's Cancel.
  void DiscardAddedUsers();

  // Commands.
  void OnAdd();
  void OnCopy();
  void OnRename();  // StartRename
  void OnDelete();
  void OnExport();
  void OnImport();
  // The up-down control beside the list: delta < 0 selects the entry above.
  void OnListArrow(int delta);
  // The user selected another entry of the list.
  void SelectUser();
  // Ends a rename: the editor's name is checked and either taken or refused with a message
  // (the editor then stays open with the old name).
  void CommitRename();

  // Export and import through a chosen file. Export writes the copy's user keys to the file
  // (its extension replaced by ".txt") and the system keys to "System_Settings.txt" beside it;
  // false when that fails (shown to the user). Import loads the file over the defaults, the
  // default files and the "System_Settings.txt" beside it, and takes the result when it differs
  // from the copy.
  bool ExportTo(const std::filesystem::path& file);
  void ImportFrom(const std::filesystem::path& file);

  const UserRoster& roster() const { return roster_; }
  QListWidget* list() const { return list_; }
  QLineEdit* renameEditor() const { return editor_; }
  bool renaming() const { return renaming_; }

 protected:
  void OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddUser(const std::string& name, LiveOptions options);
  void StartRename();
  void RestoreEditor(const std::string& oldName);
  // Commits a rename in progress; false when it was refused (the editor stays open).
  bool FinishPendingRename();
  void SelectRowQuietly(int row);
  int AddItemQuietly(const std::string& name);
  void LoadCopyOf(const std::string& name);
  void ShowRenameError(const char* key);
  void ShowWriteError(const std::vector<std::filesystem::path>& files);

  const std::filesystem::path dataFolder_;
  SettingsStore store_;  // the page's own store: loading users leaves the tracker's store alone
  UserSettings loader_;
  UserRoster roster_;
  QListWidget* list_ = nullptr;
  QLineEdit* editor_ = nullptr;
  int editIndex_ = -1;
  bool renaming_ = false;
  bool committing_ = false;
};

}  // namespace vistrel
