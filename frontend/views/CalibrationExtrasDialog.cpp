// The calibration extras dialog: its construction, its two pages and the slots of its controls.
// Reading and writing the settings and the autostart entry: CalibrationExtrasSettings.cpp.
#include "CalibrationExtrasDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include "Settings.h"
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "CalibrationExtrasFiles.h"
#include "SettingDefaults.h"

namespace ravix {
namespace {

// Sizes for the push buttons, spin boxes, combo boxes, their drop-downs and the check boxes. This
// part is applied whether or not the profile sets a colour.
constexpr char kCommonStyle[] =
    "QPushButton {width:80; height:50;} QDoubleSpinBox {width:80; height:40;} QComboBox "
    "{height:40;} QCheckBox {height:40;} QComboBox QAbstractItemView { height:50; }"
    "QComboBox::drop-down {width:80; height:50;}";
// The message boxes from askPerson get the same button size as the dialog's own push buttons,
// through their own style sheet.
constexpr char kMessageBoxButtonStyle[] = "QPushButton {width:80; height:50}";
// How many of the dialog's own last sizes a resize of the window system may still answer.
constexpr qsizetype kOwnSizesKept = 8;

// Reads Hub/color from the current profile. Without that key the dialog keeps its default colours
// and gets only the common sizes. With it, the dialog and both pages take that colour as their
// background. The pages match the QWidget#tab selector because the constructor names each of them
// "tab".
QString dialogStyle() {
  const Settings profile;
  const QString key = QStringLiteral("Hub/color");
  if (!profile.contains(key)) return QLatin1String(kCommonStyle);
  const QString colour = profile.value(key, QStringLiteral("#000")).toString();
  return QStringLiteral("QDialog { background-color: ") + colour +
         QStringLiteral("; }  QWidget#tab { background-color: ") + colour + QStringLiteral("; }") +
         QLatin1String(kCommonStyle);
}

// A spin box of seconds with one decimal. Its range is the dialog's, kept within what the key's
// reader accepts, so the dialog never writes a value the reader would throw away.
QDoubleSpinBox* secondsBox(QWidget* parent, const char* key, double minimum, double maximum,
                           double step) {
  auto* box = new QDoubleSpinBox(parent);
  // The settings key is also the object name. The tests find each control by its key through
  // findChild.
  box->setObjectName(QString::fromLatin1(key));
  // The range is narrowed to the intersection with the table's bounds. For example, if the table
  // allowed 0.5 to 5 for a key the dialog asks 0.1 to 10.0 for, the box offers 0.5 to 5. A key
  // missing from the table keeps the dialog's own range.
  if (const SettingDefault* setting = findSettingDefault(QString::fromLatin1(key))) {
    minimum = std::max(minimum, setting->minimum);
    maximum = std::min(maximum, setting->maximum);
  }
  box->setRange(minimum, maximum);
  box->setSingleStep(step);
  // With one decimal the box cannot hold a stored value such as 1.25 as it is. The dialog still
  // must not write it back unless the person changes that box.
  box->setDecimals(1);
  box->setSuffix(QStringLiteral(" s"));
  return box;
}

QCheckBox* checkBox(QWidget* parent, const QString& text, const char* key) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QString::fromLatin1(key));
  return box;
}

// Plain text with line breaks as the rich text of a message box.
QString richText(const QString& text) {
  // The text is escaped before the line breaks are turned into tags, so a "<" or "&" in the
  // message stays literal. For example, "a < b\nc" becomes "a &lt; b<br>c". The box shows rich
  // text, where a plain newline would not break the line.
  return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

}  // namespace

CalibrationExtrasDialog::CalibrationExtrasDialog(QWidget* parent, QString programPath,
                                                 QString autostartFolder)
    : QDialog(parent),
      programPath_(programPath.isEmpty() ? QCoreApplication::applicationFilePath()
                                         : std::move(programPath)),
      autostartFolder_(std::move(autostartFolder)) {
  setObjectName(QStringLiteral("CalibrationExtrasDialog"));
  // Closing this parentless dialog never counts as closing the last window that would quit the
  // application.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(tr("Ravix - Extras"));
  QFont dialogFont = font();
  // A pixel size, not a point size, so the text height does not follow the screen's DPI setting.
  dialogFont.setPixelSize(14);
  setFont(dialogFont);

  auto* tabs = new QTabWidget(this);
  auto* calibrationPage = new QWidget(tabs);
  auto* generalPage = new QWidget(tabs);
  // Both pages share this object name so that dialogStyle's QWidget#tab rule paints them.
  calibrationPage->setObjectName(QStringLiteral("tab"));
  generalPage->setObjectName(QStringLiteral("tab"));
  tabs->addTab(calibrationPage, tr("Calibration"));
  tabs->addTab(generalPage, tr("General"));
  buildCalibrationPage(calibrationPage);
  buildGeneralPage(generalPage);

  buttons_ =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons_);
  // OK and Cancel go to the overridden accept and reject. These withdraw the click allowance and
  // unhook the image list before the dialog hides.
  connect(buttons_, &QDialogButtonBox::accepted, this, &CalibrationExtrasDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &CalibrationExtrasDialog::reject);

  // The style is set after every child exists. ensurePolished applies it now, so adjustSize
  // measures the larger styled controls rather than the default ones.
  setStyleSheet(dialogStyle());
  ensurePolished();
  adjustSize();
}

void CalibrationExtrasDialog::buildCalibrationPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);

  auto* imageRow = new QHBoxLayout;
  imageRow->addWidget(new QLabel(tr("Image"), page));
  // The list's change signal is not connected here. showEvent connects it only after readSettings
  // has picked the item, so filling the list from the profile never opens the file dialog.
  imageList_ = new QComboBox(page);
  imageList_->setObjectName(QStringLiteral("Calibration/image"));
  targetFiles_ = targetPictureFiles();
  imageList_->addItems(targetFiles_);
  // "Other..." is always the last item, after the picture files found in the targets folder.
  // on_imageComboBoxChange recognises it by the same translated text.
  imageList_->addItem(tr("Other..."));
  imageRow->addWidget(imageList_);
  imagePathLabel_ = new QLabel(page);
  imagePathLabel_->setObjectName(QStringLiteral("imagePathLabel"));
  imagePathLabel_->hide();
  imageRow->addWidget(imagePathLabel_);
  imagePreview_ = new QLabel(page);
  imagePreview_->setObjectName(QStringLiteral("imagePreview"));
  // This is the preview before any profile is read. If the file is missing, showPreviewOf leaves
  // the preview empty.
  showPreviewOf(QStringLiteral("./images/Default.png"));
  imageRow->addWidget(imagePreview_);
  layout->addLayout(imageRow);

  auto* colourRow = new QHBoxLayout;
  auto* colourButton = new QPushButton(tr("Set Background Color"), page);
  colourButton->setObjectName(QStringLiteral("setBackgroundColour"));
  connect(colourButton, &QPushButton::clicked, this,
          &CalibrationExtrasDialog::on_colorPickerButton);
  colourRow->addWidget(colourButton);
  restoreColourButton_ = new QPushButton(QStringLiteral("   "), page);
  restoreColourButton_->setObjectName(QStringLiteral("restoreBackgroundColour"));
  restoreColourButton_->setMaximumWidth(50);
  connect(restoreColourButton_, &QPushButton::clicked, this,
          &CalibrationExtrasDialog::on_restoreBackgroundColorButton);
  colourRow->addWidget(restoreColourButton_);
  layout->addLayout(colourRow);

  layout->addWidget(new QLabel(tr("Calibration Type"), page));
  calibrationType_ = new QComboBox(page);
  calibrationType_->setObjectName(QStringLiteral("Calibration/type"));
  // The item text itself is what gets stored as Calibration/type; the tests read back "9 Point".
  calibrationType_->addItems(
      {QStringLiteral("5 Point"), QStringLiteral("9 Point"), QStringLiteral("16 Point")});
  layout->addWidget(calibrationType_);
  layout->addWidget(new QLabel(tr("Transition Time"), page));
  transitionTime_ = secondsBox(page, "Calibration/inbetween_targets_speed", 0.1, 10.0, 0.5);
  layout->addWidget(transitionTime_);
  layout->addWidget(new QLabel(tr("Target Time"), page));
  targetTime_ = secondsBox(page, "Calibration/targetTime", 0.2, 3.0, 0.5);
  layout->addWidget(targetTime_);
  // This box is a child of the page but is added to no layout. It never appears, yet findChild and
  // the settings code can still reach it.
  updateTime_ = secondsBox(page, "Calibration/updateTime", 0.2, 3.0, 0.1);
  updateTime_->hide();

  showScore_ = checkBox(page, tr("Show Score"), "Calibration/show_score");
  spacebarAdvance_ = checkBox(page, tr("Advance with Spacebar"), "Calibration/spacebar_advance");
  useSounds_ = checkBox(page, tr("Use Sounds"), "Calibration/use_sounds");
  rotatePicture_ = checkBox(page, tr("Rotate Picture"), "Calibration/rotate");
  for (QCheckBox* box : {showScore_, spacebarAdvance_, useSounds_, rotatePicture_}) {
    layout->addWidget(box);
  }

  auto* deleteButton = new QPushButton(tr("Delete calibration data"), page);
  deleteButton->setObjectName(QStringLiteral("deleteCalibration"));
  connect(deleteButton, &QPushButton::clicked, this,
          &CalibrationExtrasDialog::on_deleteCalibrationButton);
  layout->addWidget(deleteButton);
  auto* calibrateButton = new QPushButton(QIcon(programFile("./images/Icon_Calibration.png")),
                                          tr("Apply and Calibrate!"), page);
  calibrateButton->setObjectName(QStringLiteral("applyAndCalibrate"));
  // Slots connected to one signal run in the order they were connected. So the settings are on
  // disk before doZuntCal is emitted, and the calibration reads the new values. The dialog is not
  // closed here.
  connect(calibrateButton, &QPushButton::clicked, this, &CalibrationExtrasDialog::writeSettings);
  connect(calibrateButton, &QPushButton::clicked, this, &CalibrationExtrasDialog::doZuntCal);
  layout->addWidget(calibrateButton);
}

void CalibrationExtrasDialog::buildGeneralPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  showStats_ =
      checkBox(page, tr("Enable Eye Tracker Stats") + QLatin1Char(' '), "LiveView/show_stats");
  showStats_->setIcon(QIcon(programFile("./images/view-statistics.png")));
  liveViewOnStart_ = checkBox(page, tr("Show Live View on Start"), "Hub/show_live_view_on_start");
  // This key, like the other hooking and stall keys, has no group, unlike the Calibration/ and
  // Hub/ keys.
  mouseHooking_ = checkBox(page, tr("Use Mouse Hooking"), "enable_mouse_hook");
  mouseHooking_->setToolTip(
      tr("This allows hardware mouse detection by Ravix to be able to pause properly without "
         "needing to cover the eye tracker."));
  customExtraInfo_ =
      checkBox(page, tr("Use CustomExtraInfo\n with mouse hooking"), "enable_custom_info");
  customExtraInfo_->setToolTip(
      tr("This is used by default with non-touch screen computers.  In some cases with touch "
         "screen computers, this should be turned off."));
  startAtLogin_ = checkBox(page, tr("Start Ravix\n when I log in"), "startAtLogin");
  startAtLogin_->setToolTip(
      tr("Your desktop starts Ravix when you log in (an autostart entry for your user only)."));
  touchScreenHooking_ = checkBox(page, tr("Use Touch Screen Hooking"), "enable_touch_screen_hook");
  touchScreenHooking_->setToolTip(
      tr("This allows touch screen (aka digitizer) detection by Ravix to be able to pause the eye "
         "tracker."));
  for (QCheckBox* box :
       {showStats_, liveViewOnStart_, mouseHooking_, customExtraInfo_, startAtLogin_}) {
    layout->addWidget(box);
  }
  // The stretch pushes touch-screen hooking and the three stall times to the bottom of the page.
  layout->addStretch();
  layout->addWidget(touchScreenHooking_);
  // 0 to 60 seconds in half-second steps, further narrowed by secondsBox to the table's bounds.
  touchScreenStallTime_ = secondsBox(page, "touch_screen_stall_time", 0, 60, 0.5);
  keyboardShortcutsStallTime_ =
      secondsBox(page, "disable_keyboard_shortcuts_stall_time", 0, 60, 0.5);
  spacebarStallTime_ = secondsBox(page, "spacebar_click_stall_time", 0, 60, 0.5);
  const QPair<QString, QDoubleSpinBox*> stallTimes[] = {
      {tr("Touch Screen Stall Time"), touchScreenStallTime_},
      {tr("Disable Keyboard Shortcuts Stall Time"), keyboardShortcutsStallTime_},
      {tr("Spacebar/Enter Click Stall Time"), spacebarStallTime_},
  };
  for (const auto& [label, box] : stallTimes) {
    layout->addWidget(new QLabel(label, page));
    layout->addWidget(box);
  }
}

// ---- Showing and leaving ----

void CalibrationExtrasDialog::showEvent(QShowEvent* event) {
  qDebug() << "void __thiscall CalibrationExtrasDialog::showEvent(class QShowEvent *)";
  // The order matters. First the size is refitted and clicks are asked for. Then readSettings
  // fills every control while the image list is still disconnected. Only after that is the list
  // hooked up, so later changes come from the person.
  adjustSize();
  setClicksAllowed(true);
  readSettings();
  connectImageList(true);
  QDialog::showEvent(event);
}

void CalibrationExtrasDialog::accept() {
  qDebug() << "void __thiscall CalibrationExtrasDialog::accept(void)";
  setClicksAllowed(false);
  connectImageList(false);
  // The list is unhooked before writing, so nothing writeSettings touches can reopen the file
  // chooser. QDialog::accept then hides the dialog.
  writeSettings();
  QDialog::accept();
}

void CalibrationExtrasDialog::reject() {
  qDebug() << "void __thiscall CalibrationExtrasDialog::reject(void)";
  setClicksAllowed(false);
  connectImageList(false);
  // Nothing is written. The next show calls readSettings again, so the cancelled values are gone.
  QDialog::reject();
}

void CalibrationExtrasDialog::closeEvent(QCloseEvent* event) {
  qDebug() << "void __thiscall CalibrationExtrasDialog::closeEvent(class QCloseEvent *)";
  setClicksAllowed(false);
  connectImageList(false);
  // QDialog::closeEvent may call reject as well. The guards in setClicksAllowed and
  // connectImageList turn that second withdrawal into no-ops, so allowClicksOnProcess(false) is
  // emitted once.
  QDialog::closeEvent(event);
}

void CalibrationExtrasDialog::resizeEvent(QResizeEvent* event) {
  // A non-spontaneous resize is one the dialog gave itself. Its size moves to the end of
  // ownSizes_, and only the newest kOwnSizesKept are kept. A spontaneous one counts as the
  // person's only if three things hold: the dialog is visible, the event is not the first sizing,
  // and the size is none of the recent own ones. For example, after resize to 700×900 and a layout
  // to 500×600, window-system reports of both are ignored. A report of 560×640 sets
  // personResized_.
  if (!event->spontaneous()) {
    ownSizes_.removeAll(event->size());
    ownSizes_.append(event->size());
    if (ownSizes_.size() > kOwnSizesKept) ownSizes_.removeFirst();
  } else if (isVisible() && event->oldSize().isValid() && !ownSizes_.contains(event->size())) {
    personResized_ = true;
  }
  QDialog::resizeEvent(event);
}

void CalibrationExtrasDialog::setClicksAllowed(bool allow) {
  // Repeated calls with the same value emit nothing, so each show and leave emits exactly one
  // change.
  if (allow == clicksAllowed_) return;
  clicksAllowed_ = allow;
  emit allowClicksOnProcess(allow);
}

void CalibrationExtrasDialog::connectImageList(bool connected) {
  // Connecting twice would run the slot twice per change. The flag keeps exactly one connection
  // while shown.
  if (connected == imageListConnected_) return;
  imageListConnected_ = connected;
  if (connected) {
    connect(imageList_, &QComboBox::currentTextChanged, this,
            &CalibrationExtrasDialog::on_imageComboBoxChange);
  } else {
    disconnect(imageList_, &QComboBox::currentTextChanged, this,
               &CalibrationExtrasDialog::on_imageComboBoxChange);
  }
}

// ---- The controls ----

void CalibrationExtrasDialog::on_imageComboBoxChange(const QString& text) {
  if (text == tr("Other...")) {
    QFileDialog chooser(this, tr("Select Image File"), programFile(kTargetsFolder),
                        tr("Images (*.png *.gif *.jpg *.jpeg)"));
    chooser.setObjectName(QStringLiteral("selectImageFile"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(QFileDialog::ExistingFile);
    // A cancelled chooser, or an accepted one with no file, falls back to kDefaultImage. Either
    // way the path label is shown with the resulting path.
    const bool chosen = chooser.exec() == QDialog::Accepted && !chooser.selectedFiles().isEmpty();
    imagePath_ = chosen ? chooser.selectedFiles().constFirst() : QLatin1String(kDefaultImage);
    imagePathLabel_->show();
  } else {
    // A listed file is stored relative to the targets folder; "Crosshair.png" becomes
    // "./images/Targets/Crosshair.png".
    imagePath_ = QLatin1String(kTargetsFolder) + text;
    imagePathLabel_->hide();
  }
  showPreviewOf(imagePath_);
  imagePathLabel_->setText(imagePath_);
}

void CalibrationExtrasDialog::showPreviewOf(const QString& path) {
  // Relative paths are resolved through programFile. An unreadable or missing file clears the
  // preview instead of keeping the previous picture.
  const QPixmap picture(programFile(path));
  const int side = static_cast<int>(previewSize_);
  if (picture.isNull()) {
    imagePreview_->setPixmap(QPixmap());
    return;
  }
  // The picture fits a square of previewSize_ (truncated to whole pixels) with its shape kept. For
  // example, 512×256 at side 256 becomes 256×128.
  imagePreview_->setPixmap(
      picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void CalibrationExtrasDialog::updateImagePreview() {
  // Only the label's background changes; the picture stays. QColor::name gives "#rrggbb", e.g.
  // "#0000ff" for blue.
  imagePreview_->setStyleSheet(QStringLiteral("QLabel { background-color : ") +
                               backgroundColour_.name() +
                               QStringLiteral(";padding: 30px;margin: 5px;border: 1px;}"));
}

void CalibrationExtrasDialog::on_colorPickerButton() {
  QColorDialog chooser(backgroundColour_, this);
  chooser.setObjectName(QStringLiteral("chooseBackgroundColour"));
  chooser.setOption(QColorDialog::DontUseNativeDialog);
  // A cancelled chooser, or one with no valid colour, keeps the current colour. The preview is
  // refreshed in every case.
  if (chooser.exec() == QDialog::Accepted && chooser.selectedColor().isValid()) {
    backgroundColour_ = chooser.selectedColor();
  }
  updateImagePreview();
}

void CalibrationExtrasDialog::on_restoreBackgroundColorButton() {
  // This only changes the dialog's copy. Nothing reaches the profile until OK or Apply and
  // Calibrate!.
  backgroundColour_ = defaultBackgroundColour_;
  updateImagePreview();
}

void CalibrationExtrasDialog::on_deleteCalibrationButton() {
  const int answer = askPerson(
      tr("Deleting the calibration removes the calibration files of this profile.\nThe "
         "calibration in use stays until Ravix restarts; after that, eye tracking stops\nuntil "
         "another calibration is performed.\n\nContinue with deleting the calibration data?"),
      true);
  // Any other answer (No, the default button, or closing the box) emits nothing.
  if (answer == QMessageBox::Yes) emit deleteCalibrationData();
}

int CalibrationExtrasDialog::askPerson(const QString& text, bool question) {
  // A question gets a warning icon with Yes and No. A message gets an information icon with OK.
  QMessageBox box(question ? QMessageBox::Warning : QMessageBox::Information,
                  QCoreApplication::translate("window title", "Ravix"), richText(text),
                  question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, this);
  box.setObjectName(question ? QStringLiteral("confirmation") : QStringLiteral("message"));
  box.setTextFormat(Qt::RichText);
  // No is the default, so pressing Enter on the confirmation never deletes the calibration.
  if (question) box.setDefaultButton(QMessageBox::No);
  box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
  box.setAttribute(Qt::WA_QuitOnClose, false);
  box.setStyleSheet(QLatin1String(kMessageBoxButtonStyle));
  // The return value is exec's result, compared with QMessageBox standard buttons such as Yes.
  return box.exec();
}

}  // namespace ravix
