// The Users page: the user list, its commands and the rename editor.
#include "SettingsPage_Users.h"

#include <SondrelAPI.h>

#include <QEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "Settings.h"
#include "UpDownControl.h"
#include "UserList.h"
#include "ValidateOptions.h"

namespace vistrel {
namespace {

// Shared by the export and import dialogs: text files are offered first, with every file as the
// second choice.
constexpr const char* kFileFilter = "Text Files (*.txt);;All Files (*.*)";

// Refuses, as they are typed, characters a user name cannot hold and names too long to store.
class UserNameValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Judges the whole text after each edit; Invalid makes the line edit refuse the keystroke or
  // paste. Since there is no Intermediate state, every partial name typed on the way must itself
  // pass IsAcceptableUserNameInput. The cursor position is not used.
  State validate(QString& input, int&) const override {
    return IsAcceptableUserNameInput(input.toStdString()) ? Acceptable : Invalid;
  }
};

}  // namespace

// Members are built in declaration order, so store_ exists before loader_ binds to it. dataFolder_
// is a copy of the context's folder taken here.
SettingsPage_Users::SettingsPage_Users(Settings& sheet)
    : SettingsPageTemplate(1251, "IDD_SettingsPage_Users", sheet),
      dataFolder_(sheet.context().dataFolder),
      loader_(store_, sheet.context().settingsEnvironment) {
  // The six command buttons' ids with their names, the same pairs that are passed to Register
  // below.
  controlNames = {{1621, "IDC_btnAdd"},    {1622, "IDC_btnCopy"},   {1612, "IDC_btnRename"},
                  {1613, "IDC_btnDelete"}, {1611, "IDC_btnExport"}, {1683, "IDC_btnImport"}};
  // Loaded before any widget exists, so OnInitDialog can fill the list from
  // roster_.originalUsers().
  roster_.Load(dataFolder_, sheet.context().currentUserName, loader_);

  list_ = Register(1346, "IDC_lstUsers", new QListWidget(this));
  // The list keeps its names sorted, so a row number changes whenever a name is added or renamed;
  // rows are therefore looked up after each insertion rather than assumed.
  list_->setSortingEnabled(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Only the user's own selections arrive here, because every selection made by the code goes
  // through SelectRowQuietly or a QSignalBlocker.
  connect(list_, &QListWidget::currentRowChanged, this, [this] { SelectUser(); });

  auto* arrows = Register(1620, "IDC_spnUsers", new UpDownControl(Qt::Vertical, this));
  // The narrower of the two conversions of 10.0 is used, truncated to whole pixels; for example
  // 37.8 and 38.2 give 37.
  const double arrowsWidthPix =
      std::min(std::trunc(Display_ToPixX(10.0)), std::trunc(Display_ToPixY(10.0)));
  // A result of zero or less leaves the control at its own width.
  if (arrowsWidthPix > 0) arrows->setFixedWidth(static_cast<int>(arrowsWidthPix));
  connect(arrows, &UpDownControl::deltaPos, this, &SettingsPage_Users::OnListArrow);

  // setAutoDefault(false) keeps any of these buttons from becoming the default button when it gets
  // the focus, so Enter in the rename editor reaches only returnPressed.
  auto button = [this](int id, const char* name, const char* text,
                       void (SettingsPage_Users::*handler)()) {
    auto* made = Register(id, name, new QPushButton(text, this));
    made->setAutoDefault(false);
    connect(made, &QPushButton::clicked, this, handler);
    return made;
  };
  // The list spans rows 0 to 4 with the arrows beside it; the four commands fill rows 0 to 3 of
  // the third column, Import and Export sit in row 5 under the list, and row 4 takes the spare
  // height so the commands stay at the top.
  auto* grid = new QGridLayout(this);
  grid->addWidget(list_, 0, 0, 5, 1);
  grid->addWidget(arrows, 0, 1, 5, 1, Qt::AlignTop);
  grid->addWidget(button(1621, "IDC_btnAdd", "Add", &SettingsPage_Users::OnAdd), 0, 2);
  grid->addWidget(button(1622, "IDC_btnCopy", "Copy", &SettingsPage_Users::OnCopy), 1, 2);
  grid->addWidget(button(1612, "IDC_btnRename", "Rename", &SettingsPage_Users::OnRename), 2, 2);
  grid->addWidget(button(1613, "IDC_btnDelete", "Delete", &SettingsPage_Users::OnDelete), 3, 2);
  auto* files = new QHBoxLayout;
  files->addWidget(button(1683, "IDC_btnImport", "Import...", &SettingsPage_Users::OnImport));
  files->addWidget(button(1611, "IDC_btnExport", "Export...", &SettingsPage_Users::OnExport));
  grid->addLayout(files, 5, 0, 1, 2);
  grid->setRowStretch(4, 1);

  // A child of the list's viewport, so the item rectangle from visualItemRect can be used as its
  // geometry directly and the editor floats over the entry being renamed. The event filter sees
  // its focus-out; it stays hidden until StartRename.
  editor_ = Register(1593, "IDC_edtRename", new QLineEdit(list_->viewport()));
  editor_->setValidator(new UserNameValidator(editor_));
  editor_->installEventFilter(this);
  editor_->hide();
  connect(editor_, &QLineEdit::returnPressed, this, [this] {
    CommitRename();
    // Focus returns to the list only when the rename was accepted; after a refusal RestoreEditor
    // has put the focus back in the editor.
    if (!renaming_) list_->setFocus();
  });
}

void SettingsPage_Users::OnInitDialog() {
  SettingsPageTemplate::OnInitDialog();
  Translate();
  const std::string& current = sheet().context().currentUserName;
  {
    // Filling the list with signals blocked keeps SelectUser from storing or swapping options for
    // each added row.
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (const std::string& name : roster_.originalUsers()) {
      list_->addItem(QString::fromStdString(name));
    }
  }
  // The current user's own entry; a name that differs only in case is another user.
  const QString currentText = QString::fromStdString(current);
  QList<QListWidgetItem*> found =
      list_->findItems(currentText, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // Fallback when no entry has exactly this name: Qt's starts-with match is case-insensitive, so a
  // current user "anna" selects the first entry starting with "Anna". When nothing matches, no row
  // is selected and IsModified stays false.
  if (found.isEmpty()) found = list_->findItems(currentText, Qt::MatchStartsWith);
  if (!found.isEmpty()) SelectRowQuietly(list_->row(found.front()));
  // Set even when no entry was found, so the sheet starts on the current user.
  sheet().userName() = current;
  editor_->hide();
}

// Selects without emitting currentRowChanged, so SelectUser does not run; callers that want the
// options swapped call it themselves.
void SettingsPage_Users::SelectRowQuietly(int row) {
  const QSignalBlocker quiet(list_);
  list_->setCurrentRow(row);
}

// With sorting on, the new item's row is found after insertion: adding "Bert" to "Anna", "Carl"
// returns 1, not 2.
int SettingsPage_Users::AddItemQuietly(const std::string& name) {
  const QSignalBlocker quiet(list_);
  auto* item = new QListWidgetItem(QString::fromStdString(name));
  list_->addItem(item);
  return list_->row(item);
}

// When the roster has no options under the name, the copy is left as it is while the sheet's user
// name changes.
void SettingsPage_Users::LoadCopyOf(const std::string& name) {
  sheet().userName() = name;
  if (const LiveOptions* options = roster_.Find(name)) sheet().optionsCopy() = *options;
}

// A refused rename keeps the list on editIndex_. Otherwise the outgoing user's copy, with edits
// from every page, is stored in the roster before the new user's options replace it; an empty user
// name has nothing to store. QueryPages follows each change of the copy in this page.
void SettingsPage_Users::SelectUser() {
  if (!FinishPendingRename()) {
    // Keep the entry being renamed selected until its name is settled.
    SelectRowQuietly(editIndex_);
    return;
  }
  QListWidgetItem* selected = list_->currentItem();
  if (selected == nullptr) return;
  std::string& userName = sheet().userName();
  if (!userName.empty()) roster_.Store(userName, sheet().optionsCopy());
  LoadCopyOf(selected->text().toStdString());
  sheet().QueryPages(1, 0);
}

// The target row is taken before the rename is finished. The clamp holds it inside the list: row 0
// with delta -1 stays 0, and with no selection (-1) either delta gives 0. At an end of the list
// the same user is selected again, which stores and reloads its options.
void SettingsPage_Users::OnListArrow(int delta) {
  if (list_->count() == 0) return;
  const int row = std::clamp(list_->currentRow() + (delta < 0 ? -1 : 1), 0, list_->count() - 1);
  if (!FinishPendingRename()) return;
  SelectRowQuietly(row);
  // Called directly because the quiet selection emitted no signal.
  SelectUser();
}

void SettingsPage_Users::OnAdd() {
  if (!FinishPendingRename()) return;
  LiveOptions defaults = sheet().optionsCopy();
  // Defaults, the default files and the system file; the system file stands in for the user's
  // file, so no user's own settings are read.
  loader_.LoadUserSettings(dataFolder_, "System_Settings.txt", defaults);
  // The name roster_.Add returns in AddUser, which may differ from the one asked for, is the one
  // the list and the sheet use.
  AddUser(Text("New_User_Default_Name"), defaults);
}

void SettingsPage_Users::OnCopy() {
  if (!FinishPendingRename()) return;
  // The copy includes edits not yet stored, so the new user starts from what the pages show now.
  AddUser(CopyBaseName(sheet().userName()), sheet().optionsCopy());
}

// Order matters: the new entry is added and selected quietly, the outgoing user's copy is stored,
// and only then do the sheet's name and copy switch to the new user. The rename editor opens at
// once on the new entry.
void SettingsPage_Users::AddUser(const std::string& name, LiveOptions options) {
  const std::string added = roster_.Add(name, options);
  SelectRowQuietly(AddItemQuietly(added));
  std::string& userName = sheet().userName();
  if (!userName.empty()) roster_.Store(userName, sheet().optionsCopy());
  userName = added;
  sheet().optionsCopy() = options;
  sheet().QueryPages(1, 0);
  StartRename();
}

void SettingsPage_Users::OnRename() {
  if (!FinishPendingRename()) return;
  StartRename();
}

void SettingsPage_Users::StartRename() {
  // The row is remembered because CommitRename and SelectUser go back to it; with no selection the
  // rename does not start and renaming_ keeps its value.
  editIndex_ = list_->currentRow();
  if (editIndex_ < 0) return;
  QListWidgetItem* item = list_->item(editIndex_);
  // The item rectangle is grown 3 pixels above and below, so an 18-pixel row gets a 24-pixel
  // editor.
  editor_->setGeometry(list_->visualItemRect(item).adjusted(0, -3, 0, 3));
  editor_->setText(item->text());
  renaming_ = true;
  editor_->show();
  editor_->selectAll();
  editor_->setFocus();
}

// The base class still gets every event. The committing_ guard in CommitRename also stops the
// focus-out caused by its own message box from committing again.
bool SettingsPage_Users::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the editor commits the rename; the whole window losing the focus to another one
  // (another program, a message box) does not.
  if (watched == editor_ && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) CommitRename();
  }
  return SettingsPageTemplate::eventFilter(watched, event);
}

// True when no rename was open or the open one was accepted.
bool SettingsPage_Users::FinishPendingRename() {
  if (renaming_) CommitRename();
  return !renaming_;
}

void SettingsPage_Users::CommitRename() {
  // committing_ keeps this from running again while it is already running, for example from a
  // focus-out raised by the message box or by hiding the editor.
  if (!renaming_ || committing_) return;
  committing_ = true;
  const std::string oldName = list_->item(editIndex_)->text().toStdString();
  std::string newName = editor_->text().toStdString();
  const bool valid = IsValidUserName(newName);
  bool taken = false;
  // The duplicate check is exact and case-sensitive, skips the row being renamed and is not run
  // for an invalid name: renaming "Anna" to "Anna" passes, and "anna" beside "Anna" is not taken.
  for (int row = 0; valid && row < list_->count(); ++row) {
    taken |= row != editIndex_ && list_->item(row)->text().toStdString() == newName;
  }
  if (!valid || taken) {
    // An invalid name is reported before a taken one. renaming_ stays true, so FinishPendingRename
    // reports the refusal to its caller.
    ShowRenameError(valid ? "User_Name_Already_Exists_Error" : "User_Name_Invalid_Error");
    RestoreEditor(oldName);
    committing_ = false;
    return;
  }
  {
    const QSignalBlocker quiet(list_);
    // The entry is removed and added again under its new name so that the sorted list puts it in
    // its new place.
    delete list_->takeItem(editIndex_);
  }
  SelectRowQuietly(AddItemQuietly(newName));
  renaming_ = false;
  editor_->hide();
  roster_.Rename(oldName, newName);
  sheet().userName() = newName;
  committing_ = false;
  // committing_ is cleared before the pages are refreshed.
  sheet().QueryPages(1, 0);
}

// setText does not pass through the validator. The old name ends fully selected with the cursor at
// its end, so typing replaces it.
void SettingsPage_Users::RestoreEditor(const std::string& oldName) {
  editor_->setText(QString::fromStdString(oldName));
  editor_->setFocus();
  editor_->selectAll();
  editor_->end(true);
}

// The object name lets the box be found by name while it is open; exec blocks until it is closed.
void SettingsPage_Users::ShowRenameError(const char* key) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(Text("User_Name_Error_Title")),
                  QString::fromStdString(Text(key)), QMessageBox::Ok, this);
  box.setObjectName("UserNameError");
  box.exec();
}

// The translated message is followed by each failed path on its own line.
void SettingsPage_Users::ShowWriteError(const std::vector<std::filesystem::path>& files) {
  std::string text = Text("User_Files_Write_Error");
  for (const std::filesystem::path& file : files) text += "\n" + file.string();
  QMessageBox box(
      QMessageBox::Warning,
      QString::fromStdString(sheet().languages().GetLanguageText("Messages", "Warning")),
      QString::fromStdString(text), QMessageBox::Ok, this);
  box.setObjectName("UserFilesWriteError");
  box.exec();
}

void SettingsPage_Users::OnDelete() {
  if (!FinishPendingRename()) return;
  const int row = list_->currentRow();
  // Nothing is deleted when no row is selected or only one user is left, so this command never
  // empties the list.
  if (row < 0 || list_->count() <= 1) return;
  const std::string name = list_->item(row)->text().toStdString();
  {
    const QSignalBlocker quiet(list_);
    delete list_->takeItem(row);
  }
  roster_.Remove(name);
  // The row below takes the deleted one's place, or the new last row: deleting row 2 of 3 selects
  // row 1. The deleted user's copy is not stored.
  const int next = std::min(row, list_->count() - 1);
  SelectRowQuietly(next);
  LoadCopyOf(list_->item(next)->text().toStdString());
  sheet().QueryPages(1, 0);
}

void SettingsPage_Users::OnExport() {
  const std::string& userName = sheet().userName();
  // Starts at the selected user's name in the data folder; setDefaultSuffix adds ".txt" when the
  // typed name has no extension. Only the first chosen file is used.
  QFileDialog dialog(this, QString(),
                     QString::fromStdString((dataFolder_ / (userName + ".txt")).string()),
                     kFileFilter);
  dialog.setObjectName("ExportDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("txt");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ExportTo(dialog.selectedFiles().front().toStdString());
}

bool SettingsPage_Users::ExportTo(const std::filesystem::path& file) {
  // SaveSettings gets the folder and the stem, so a typed extension is dropped: "out/bob.cfg"
  // writes "bob" in "out".
  if (loader_.SaveSettings(file.parent_path(), file.stem().string(), sheet().optionsCopy())) {
    return true;
  }
  // A copy, because replace_extension changes its object and file is const; the message names
  // "out/bob.txt" for "out/bob.cfg".
  std::filesystem::path written = file;
  ShowWriteError({written.replace_extension(".txt")});
  return false;
}

void SettingsPage_Users::OnImport() {
  QFileDialog dialog(this, QString(), QString::fromStdString(dataFolder_.string()), kFileFilter);
  dialog.setObjectName("ImportDialog");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Only an existing file can be chosen.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix("txt");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ImportFrom(dialog.selectedFiles().front().toStdString());
}

void SettingsPage_Users::ImportFrom(const std::filesystem::path& file) {
  // The load starts from the current copy, so keys the file does not set keep their present
  // values.
  LiveOptions imported = sheet().optionsCopy();
  loader_.LoadUserSettings(file.parent_path(), file.filename().string(), imported);
  // An import that changes nothing leaves the copy and the pages as they are.
  if (OptionsEqual(imported, sheet().optionsCopy())) return;
  sheet().optionsCopy() = imported;
  sheet().QueryPages(1, 0);
}

bool SettingsPage_Users::ApplyUserChanges() {
  // A refused rename stops Apply before anything is written.
  if (!FinishPendingRename()) return false;
  const std::string userName = sheet().userName();
  roster_.Store(userName, sheet().optionsCopy());
  const UserRoster::ApplyResult result = roster_.Apply(dataFolder_, userName, loader_);
  // On failure the context's current user is left unchanged.
  if (!result.ok()) {
    ShowWriteError(result.failedFiles);
    return false;
  }
  sheet().context().currentUserName = userName;
  // The text is the translated prefix, one blank, then the user name.
  host().SetCurrentUserText(sheet().languages().GetLanguageText("Messages", "CurrentUserPrefix") +
                            " " + userName);
  return true;
}

void SettingsPage_Users::DiscardAddedUsers() { roster_.DiscardAddedUsers(dataFolder_); }

bool SettingsPage_Users::IsModified() const {
  // With no row selected the page never reports a change. Otherwise it is modified when another
  // user is selected than the current one or the roster changed since its baseline.
  if (list_->currentRow() < 0) return false;
  return sheet().userName() != sheet().context().currentUserName || roster_.ChangedSinceBaseline();
}

void SettingsPage_Users::ApplyControlModes() {
  SetModes(Mode(kUsers_Add), {1621});
  SetModes(Mode(kUsers_Copy), {1622});
  SetModes(Mode(kUsers_Rename), {1612});
  SetModes(Mode(kUsers_Delete), {1613});
  // The list and its arrows share one entry.
  SetModes(Mode(kUsers_UserList), {1346, 1620});
  // Without advanced mode Import and Export are hidden whatever their own entries hold.
  if (advancedMode()) {
    SetModes(Mode(kUsers_Import), {1683});
    SetModes(Mode(kUsers_Export), {1611});
  } else {
    SetModes(kControlHidden, {1683, 1611});
  }
}

}  // namespace vistrel
