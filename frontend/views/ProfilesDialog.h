// The dialog in which the person names a new profile (create mode) or picks a profile to delete
// (delete mode). The Hub keeps one of each for the program's life and only shows and hides them;
// accepting runs the Hub's create_profile() or delete_profile() and then closes the dialog.
//
// While the dialog is shown it asks for the hook library's clicks on the program's own windows
// (allowClicksOnProcess(true) when shown, false when closed or hidden), so that it can be used
// by gaze; showing and closing it change no setting and write no file.
//
// GUI thread only.
#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;

namespace ravix {

class ProfilesDialog : public QDialog {
  Q_OBJECT

 public:
  // The regular expression of the name field: letters, digits, "_", blanks and ".", at most 24.
  static constexpr const char* kNamePattern = "[\\w\\d_ \\.]{24}";

  // Object name "Delete Profile" or "Create Profile"; on top of other windows; its closing never
  // ends the program. The style sheet takes the current profile's Hub/color as background.
  explicit ProfilesDialog(bool deleteMode, QWidget* parent = nullptr);

  bool isDeleteMode() const { return deleteMode_; }

  // Accepting runs the hub's delete_profile() (delete mode) or create_profile() (create mode),
  // then closes the dialog; rejecting closes it. False when the hub has no such slot.
  bool connectButtons(QObject* hub);

  // Delete mode: the profile the person chose in the list (empty when none is chosen: a row that
  // is only current, as the list makes its first row when it takes the focus, is no choice).
  // Create mode: the text of the name field, unchanged.
  QString getNewValue() const;

  // Delete mode: the list shows `names` and nothing is chosen.
  void updateList(const QStringList& names);

  // The name field (create mode) and the profile list (delete mode); null in the other mode.
  QLineEdit* nameField() const { return nameField_; }
  QListWidget* profileList() const { return profileList_; }

 signals:
  void allowClicksOnProcess(bool allow);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void setClicksAllowed(bool allow);

  QLineEdit* nameField_ = nullptr;     // child; create mode only
  QListWidget* profileList_ = nullptr;  // child; delete mode only
  bool deleteMode_ = false;
  bool clicksAllowed_ = false;
};

}  // namespace ravix
