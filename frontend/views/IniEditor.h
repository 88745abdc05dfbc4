// The INI editor: the current profile's settings file as coloured text (Highlighter), a jump list
// of its groups, and Apply, Cancel and Restore Defaults. It is the way to the settings that the
// settings window does not offer. The Hub makes one on first use and only shows and hides it.
//
// - Each time it is shown (not when the window manager merely restores it) it reads the file of
//   the current profile again (UTF-8; IniFileText), shows the profile's name and stands at the
//   first group. A file that is not there yet shows as an empty text; one that cannot be read
//   shows as an empty text that Apply refuses to write over.
// - Apply writes the text beside the file and renames it over the file; only when that worked
//   does the editor close and emit doReadSettings(). A failed write is told to the person and the
//   editor stays open with the text as it was. Apply also refuses when the current profile is no
//   longer the one whose file is shown.
// - Cancel closes without writing; Restore Defaults closes without writing and emits
//   doRestoreDefaults().
// - While shown it asks for the hook library's clicks on the program's own windows
//   (allowClicksOnProcess(true)), so it can be used by gaze; hiding or closing it withdraws that.
//
// GUI thread only.
#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace ravix {

class Highlighter;
class UserNotices;

class IniEditor : public QWidget {
  Q_OBJECT

 public:
  // A top-level window ("Ravix INI File", 550 x 400); closing it only hides it. `notices` tells
  // the person about a failed write and outlives the editor.
  explicit IniEditor(UserNotices& notices, QWidget* parent = nullptr);

  // Writes the editor's text to the file last opened. False, with a message to the person, when
  // the file could not be read at its opening, when the current profile has changed since, or
  // when the write failed (the file then is as it was).
  bool save();

  // The file last opened (the current profile's settings file at that moment).
  QString fileName() const { return fileName_; }

  QTextEdit* textEdit() const { return textEdit_; }
  QComboBox* groupList() const { return groupList_; }
  QLabel* profileLabel() const { return profileLabel_; }
  QPushButton* applyButton() const { return applyButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QPushButton* restoreDefaultsButton() const { return restoreDefaultsButton_; }

 signals:
  // The text was written: the settings are to be read again.
  void doReadSettings();
  // The person asked for the profile's defaults.
  void doRestoreDefaults();
  void allowClicksOnProcess(bool allow);

 public slots:
  // Reads the current profile's file into the editor and rebuilds the jump list.
  void openFile();
  // The jump list: the name in brackets of every line that holds one, in text order.
  void updateJumpList();
  void on_apply();
  void on_cancel();
  void on_restore_defaults();
  // Scrolls the group's header (found without regard to letter case) to the top; a group that
  // is not in the text leaves the view where it is.
  void handleJumpToGroup(const QString& group);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void setClicksAllowed(bool allow);
  void applyBackgroundColour();
  QString editorText() const;
  void tellWriteFailed(const QString& reason);

  UserNotices& notices_;
  QLabel* profileLabel_ = nullptr;      // child
  QTextEdit* textEdit_ = nullptr;       // child
  Highlighter* highlighter_ = nullptr;  // child of the text's document
  QPushButton* applyButton_ = nullptr;  // children
  QPushButton* cancelButton_ = nullptr;
  QPushButton* restoreDefaultsButton_ = nullptr;
  QComboBox* groupList_ = nullptr;  // child
  QString fileName_;
  bool crlf_ = false;
  // The file was there but could not be read: its text is not in the editor.
  QString readError_;
  bool clicksAllowed_ = false;
};

}  // namespace ravix
