// The calibration extras dialog ("Ravix - Extras"): on its Calibration tab how the calibration
// screen looks and behaves (target picture, background colour, target and transition times,
// number of targets, sounds, score, space-bar advance, picture rotation), a button that applies
// the settings and starts a calibration, and one that deletes the profile's calibration after
// the person confirms it; on its General tab the hooking options, three stall times, the live
// view at start, the eye-tracker statistics, and starting the program at login (an XDG autostart
// entry of this user, AutostartEntry).
//
// The dialog edits keys of the current profile's settings file, each read through the table of
// defaults. Every show reads them all again, so a cancelled change is forgotten; OK writes only
// what the person changed since the show (nothing changed: the file is not touched and nothing
// is asked to re-read it). A spin box never offers a value the key's reader would refuse.
//
// While shown it asks for the hook library's clicks on the program's own windows
// (allowClicksOnProcess(true)), so it can be used by gaze; every way of leaving it asks no longer.
// The Hub creates it once, without a parent, and only shows and hides it.
//
// GUI thread only.
#pragma once

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ravix {

class Settings;

class CalibrationExtrasDialog : public QDialog {
  Q_OBJECT

 public:
  // The largest side of the target preview, in pixels.
  static constexpr double kMaxPreviewSize = 256.0;
  // The image the calibration screen shows when none is chosen.
  static constexpr const char* kDefaultImage = "./images/calTarget.png";
  static constexpr const char* kTargetsFolder = "./images/Targets/";

  // `programPath`: the program the autostart entry starts; the running program's own path when
  // empty. `autostartFolder`: where the entry lives; the person's autostart folder when empty.
  explicit CalibrationExtrasDialog(QWidget* parent = nullptr, QString programPath = QString(),
                                   QString autostartFolder = QString());

  // What the dialog holds now (for the Hub and the tests).
  QString imagePath() const { return imagePath_; }
  QColor backgroundColour() const { return backgroundColour_; }
  QColor defaultBackgroundColour() const { return defaultBackgroundColour_; }
  double previewSize() const { return previewSize_; }
  QString startupEntryName() const { return startupEntryName_; }
  QStringList targetFiles() const { return targetFiles_; }
  QLabel* imagePathLabel() const { return imagePathLabel_; }

 signals:
  void doReadSettings();
  void allowClicksOnProcess(bool allow);
  void doZuntCal();
  void deleteCalibrationData();

 public slots:
  // Fills every control from the profile (and the autostart entry) and remembers what it showed.
  void readSettings();
  // Writes the controls that differ from what readSettings showed, then asks the readers to read
  // again (doReadSettings) when anything was written; switches the autostart entry when its box
  // changed, telling the person when that did not take effect.
  void writeSettings();
  void accept() override;
  void reject() override;
  void on_imageComboBoxChange(const QString& text);
  void on_colorPickerButton();
  void updateImagePreview();
  // Asks the person to confirm; only a Yes emits deleteCalibrationData().
  void on_deleteCalibrationButton();
  void on_restoreBackgroundColorButton();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildCalibrationPage(QWidget* page);
  void buildGeneralPage(QWidget* page);
  void connectImageList(bool connected);
  // Emits allowClicksOnProcess when the allowance changes (a close that also rejects asks once).
  void setClicksAllowed(bool allow);
  void selectImageItem();
  void showPreviewOf(const QString& path);
  void readAutostart();
  void writeAutostart();
  // Each key the dialog writes with the value its control holds now.
  QList<QPair<QString, QVariant>> controlValues() const;
  // Asks the person a question or tells them something in a box fit for gaze use.
  int askPerson(const QString& text, bool question);

  QString programPath_;
  QString autostartFolder_;
  QString startupEntryName_;
  QPushButton* restoreColourButton_ = nullptr;
  QCheckBox* liveViewOnStart_ = nullptr;
  QCheckBox* startAtLogin_ = nullptr;
  QCheckBox* showStats_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  QColor defaultBackgroundColour_;
  QColor backgroundColour_;
  QComboBox* imageList_ = nullptr;
  QDoubleSpinBox* transitionTime_ = nullptr;
  QCheckBox* showScore_ = nullptr;
  QCheckBox* mouseHooking_ = nullptr;
  QCheckBox* touchScreenHooking_ = nullptr;
  QCheckBox* spacebarAdvance_ = nullptr;
  QDoubleSpinBox* targetTime_ = nullptr;
  QComboBox* calibrationType_ = nullptr;
  QDoubleSpinBox* updateTime_ = nullptr;  // not placed in the window
  QCheckBox* useSounds_ = nullptr;
  QCheckBox* rotatePicture_ = nullptr;
  QDoubleSpinBox* keyboardShortcutsStallTime_ = nullptr;
  QDoubleSpinBox* touchScreenStallTime_ = nullptr;
  QDoubleSpinBox* spacebarStallTime_ = nullptr;
  QCheckBox* customExtraInfo_ = nullptr;
  QString imagePath_;
  QStringList targetFiles_;
  QLabel* imagePreview_ = nullptr;
  QLabel* imagePathLabel_ = nullptr;
  double previewSize_ = kMaxPreviewSize;

  // What readSettings showed: the values to compare with and the autostart box; and whether
  // the person resized the dialog since (a resize by the window system, not by the layout).
  QList<QPair<QString, QVariant>> shownValues_;
  bool autostartShown_ = false;
  bool personResized_ = false;
  // The last sizes the dialog gave itself (layout, restored geometry). The window system
  // answers each of them, late and in order, with a resize of its own: one to such a size is
  // that answer, not the person's.
  QList<QSize> ownSizes_;
  bool imageListConnected_ = false;
  bool clicksAllowed_ = false;
};

}  // namespace ravix
