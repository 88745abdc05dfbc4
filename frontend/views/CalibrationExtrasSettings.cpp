// The calibration extras dialog's settings: reading every control from the profile, writing back
// only what the person changed, and the autostart entry.
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include "Settings.h"

#include "AutostartEntry.h"
#include "CalibrationExtrasDialog.h"
#include "ProgramSettings.h"
#include "ScreenChoice.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"
#include "ZuntCalGeometry.h"

namespace ravix {
namespace {

// Profile key of the saved window geometry bytes. It is kept out of controlValues, so
// writeSettings stores it only after the person resized the dialog.
const QString kGeometryKey = QStringLiteral("Calibration/extras_geometry");

// An empty or unknown colour name gives gray instead of an invalid QColor, so the background and
// the restore button always get a real colour.
QColor colourOrGray(const QString& name) {
  return QColor::isValidColorName(name) ? QColor::fromString(name) : QColor(Qt::gray);
}

}  // namespace

// One (profile key, value) pair per control, in a fixed order. writeSettings compares two of these
// lists index by index, so an entry must keep its place and be added to both snapshots alike. The
// background colour is stored by its name, such as "#808080".
QList<QPair<QString, QVariant>> CalibrationExtrasDialog::controlValues() const {
  return {
      {QStringLiteral("Calibration/bg_color"), backgroundColour_.name()},
      {QStringLiteral("Calibration/image"), imagePath_},
      {QStringLiteral("Calibration/inbetween_targets_speed"), transitionTime_->value()},
      {QStringLiteral("Calibration/show_score"), showScore_->isChecked()},
      {QStringLiteral("Calibration/spacebar_advance"), spacebarAdvance_->isChecked()},
      {QStringLiteral("Calibration/targetTime"), targetTime_->value()},
      {QStringLiteral("Calibration/type"), calibrationType_->currentText()},
      {QStringLiteral("Calibration/updateTime"), updateTime_->value()},
      {QStringLiteral("Calibration/use_sounds"), useSounds_->isChecked()},
      {QStringLiteral("Calibration/rotate"), rotatePicture_->isChecked()},
      {QStringLiteral("Hub/show_live_view_on_start"), liveViewOnStart_->isChecked()},
      {QStringLiteral("LiveView/show_stats"), showStats_->isChecked()},
      {QStringLiteral("enable_mouse_hook"), mouseHooking_->isChecked()},
      {QStringLiteral("enable_touch_screen_hook"), touchScreenHooking_->isChecked()},
      {QStringLiteral("enable_custom_info"), customExtraInfo_->isChecked()},
      {QStringLiteral("disable_keyboard_shortcuts_stall_time"),
       keyboardShortcutsStallTime_->value()},
      {QStringLiteral("touch_screen_stall_time"), touchScreenStallTime_->value()},
      {QStringLiteral("spacebar_click_stall_time"), spacebarStallTime_->value()},
  };
}

// Fills every control from the profile, then records shownValues_ and autostartShown_ as the
// baseline that writeSettings and writeAutostart compare against. That is why those two lines must
// come after every control is set.
void CalibrationExtrasDialog::readSettings() {
  qDebug() << "void __thiscall CalibrationExtrasDialog::readSettings(void)";
  // The image list is disconnected while its item is chosen, so setting it does not act as a
  // choice by the person. Its earlier state is restored at the end.
  const bool listConnected = imageListConnected_;
  connectImageList(false);
  const Settings profile;
  // Each control's objectName is its settings key, so object names must match the keys in
  // controlValues.
  const auto readBool = [&](QCheckBox* box) {
    box->setChecked(readBoolSetting(profile, box->objectName()));
  };
  const auto readSeconds = [&](QDoubleSpinBox* box) {
    box->setValue(readDoubleSetting(profile, box->objectName()));
  };

  readBool(liveViewOnStart_);
  // The default colour comes from systemSettings(), not the profile; the restore button is painted
  // with it.
  defaultBackgroundColour_ =
      colourOrGray(readTextSetting(systemSettings(), QStringLiteral("Calibration/bg_color")));
  restoreColourButton_->setStyleSheet(QStringLiteral("background: ") +
                                      defaultBackgroundColour_.name() + QLatin1Char(';'));
  readBool(showStats_);
  const QRect screen = screenIdGeometry(readIntSetting(profile, QStringLiteral("ScreenId")));
  // One sixth of the screen's height, capped at kMaxPreviewSize. The division is integer division,
  // so a 1000-pixel-high screen gives 166.
  previewSize_ = std::min(kMaxPreviewSize, static_cast<double>(screen.height() / 6));
  // An unknown screen (empty rectangle) would give 0, so it takes the cap instead.
  if (screen.isEmpty()) previewSize_ = kMaxPreviewSize;

  backgroundColour_ =
      colourOrGray(readTextSetting(profile, QStringLiteral("Calibration/bg_color")));
  imagePath_ = readTextSetting(profile, QStringLiteral("Calibration/image"));
  // An empty stored path falls back to the built-in image.
  if (imagePath_.isEmpty()) imagePath_ = QLatin1String(kDefaultImage);
  showPreviewOf(imagePath_);
  imagePathLabel_->setText(imagePath_);
  selectImageItem();
  readSeconds(transitionTime_);
  readBool(showScore_);
  readBool(spacebarAdvance_);
  readSeconds(targetTime_);
  // The number of targets the calibration screen will really show for the stored text.
  calibrationType_->setCurrentText(
      normalisedCalibrationType(readTextSetting(profile, calibrationType_->objectName())));
  readSeconds(updateTime_);
  readBool(useSounds_);
  readBool(rotatePicture_);
  updateImagePreview();
  // Saved window geometry bytes; restoreGeometry refuses bytes that are not one.
  const QByteArray storedGeometry = profile.value(kGeometryKey).toByteArray();
  // The dialog is polished before adjustSize, so the size hint it uses already reflects the style.
  ensurePolished();
  // With no saved bytes, or bytes restoreGeometry rejects, the dialog is sized to its contents.
  if (storedGeometry.isEmpty() || !restoreGeometry(storedGeometry)) adjustSize();
  // Cleared after the resize made in code, so only a later resize by the person makes
  // writeSettings save the geometry.
  personResized_ = false;
  // Centres the dialog on the chosen screen, over any restored position. For example, a screen
  // centre of (960,540) and a rect centre of (200,150) put the top-left corner at (760,390).
  if (!screen.isEmpty()) move(screen.center() - rect().center());

  readBool(mouseHooking_);
  readBool(touchScreenHooking_);
  readSeconds(touchScreenStallTime_);
  readSeconds(keyboardShortcutsStallTime_);
  readSeconds(spacebarStallTime_);
  readBool(customExtraInfo_);
  // Runs before the baseline lines, so the login checkbox state counts as shown.
  readAutostart();

  shownValues_ = controlValues();
  autostartShown_ = startAtLogin_->isChecked();
  // Restores the connection only if it was connected on entry.
  connectImageList(listConnected);
}

// Maps imagePath_ to a list item. Both default spellings give "Default.png". A path under
// kTargetsFolder gives the rest of the path, so kTargetsFolder+"Ring.png" gives "Ring.png". Any
// other path selects the last item and shows the path label.
void CalibrationExtrasDialog::selectImageItem() {
  const QString targets = QLatin1String(kTargetsFolder);
  QString item;
  if (imagePath_ == QLatin1String(kDefaultImage) || imagePath_ == targets + "Default.png") {
    item = QStringLiteral("Default.png");
  } else if (imagePath_.startsWith(targets)) {
    item = imagePath_.mid(targets.size());
  } else {
    imageList_->setCurrentIndex(imageList_->count() - 1);  // "Other..."
    imagePathLabel_->show();
    return;
  }
  imagePathLabel_->hide();
  // An item not among targetFiles_ leaves the list's selection unchanged.
  if (targetFiles_.contains(item)) imageList_->setCurrentText(item);
}

// Writes only the values that differ from the shownValues_ entry at the same index. Entries past
// its end are always written, so with an empty baseline every value is written.
void CalibrationExtrasDialog::writeSettings() {
  qDebug() << "void __thiscall CalibrationExtrasDialog::writeSettings(void)";
  const QList<QPair<QString, QVariant>> values = controlValues();
  Settings profile;
  bool written = false;
  for (qsizetype i = 0; i < values.size(); ++i) {
    if (i < shownValues_.size() && values[i].second == shownValues_[i].second) continue;
    profile.setValue(values[i].first, values[i].second);
    written = true;
  }
  // The geometry is saved only once the person resized the dialog.
  if (personResized_) {
    profile.setValue(kGeometryKey, saveGeometry());
    personResized_ = false;
    written = true;
  }
  // The commit and the doReadSettings signal happen only when something was written. The baseline
  // is updated either way, and the signal follows the commit so listeners read committed values.
  if (written) commitSettings(profile);
  shownValues_ = values;
  if (written) emit doReadSettings();
  // Login start is handled apart from the profile, by its own shown-state check.
  writeAutostart();
}

// ---- Starting at login ----

void CalibrationExtrasDialog::readAutostart() {
  // A set autostartFolder_ replaces the system folder. The found entry's name is kept for
  // rewriting, and a disabled entry shows as unchecked.
  const QString folder = autostartFolder_.isEmpty() ? autostartFolder() : autostartFolder_;
  const std::optional<AutostartEntry> entry = findAutostartEntry(folder, programPath_);
  startupEntryName_ = entry ? entry->name : QLatin1String(kDefaultAutostartEntryName);
  startAtLogin_->setChecked(entry && entry->enabled);
}

void CalibrationExtrasDialog::writeAutostart() {
  const bool wanted = startAtLogin_->isChecked();
  // Does nothing unless the checkbox differs from what readAutostart last showed.
  if (wanted == autostartShown_) return;
  const QString folder = autostartFolder_.isEmpty() ? autostartFolder() : autostartFolder_;
  if (wanted) {
    const QString name = autostartEntryNameFor(folder, startupEntryName_, programPath_);
    const AutostartChange change = writeAutostartEntry(folder, name, programPath_);
    // The entry is looked up again after writing: success needs a Done result and an enabled entry
    // for this program.
    const std::optional<AutostartEntry> entry = findAutostartEntry(folder, programPath_);
    if (change == AutostartChange::Done && entry && entry->enabled) {
      startupEntryName_ = entry->name;
    } else {
      askPerson(tr("Ravix could not set itself to start when you log in.\n\nThe autostart "
                   "entry %1 could not be written.")
                    .arg(folder + QLatin1Char('/') + name + QStringLiteral(".desktop")),
                false);
    }
  } else {
    // Every entry of this program goes, so none starts it at the next login.
    for (std::optional<AutostartEntry> entry = findAutostartEntry(folder, programPath_); entry;
         entry = findAutostartEntry(folder, programPath_)) {
      if (removeAutostartEntry(folder, entry->name, programPath_) != AutostartChange::Done) {
        askPerson(tr("Ravix could not stop starting when you log in.\n\nThe autostart entry %1 "
                     "could not be removed.")
                      .arg(folder + QLatin1Char('/') + entry->name + QStringLiteral(".desktop")),
                  false);
        // Each pass looks the entry up again until none is left. Stopping at the first failed
        // removal keeps a stuck entry from being found again forever.
        break;
      }
    }
  }
  // Rereading makes the checkbox show the real state, for example still checked after a failed
  // removal, and makes that state the new baseline.
  readAutostart();
  autostartShown_ = startAtLogin_->isChecked();
}

}  // namespace ravix
