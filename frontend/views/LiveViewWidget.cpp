// The live camera view's construction, settings, showing and hiding, the camera and avatar
// switches and its small slots. Display modes and frames are in LiveViewDisplayModes.cpp, hook
// events in LiveViewInput.cpp, the eye overlays in LiveViewOverlays.cpp.
#include "LiveViewWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include "Settings.h"
#include <QShowEvent>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "AvatarPose.h"
#include "DistanceBar.h"
#include "ProfileButtonSettings.h"
#include "ProgramFiles.h"
#include "RavixWidget.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"
#include "Sondrel2Thread.h"
#include "StatWidget.h"
#include "TipWidget.h"
#include "TransparentQLabel.h"

namespace ravix {
namespace {

// Builds a path under the working directory's images folder, e.g. image("extras.png") gives
// "./images/extras.png". Resource pictures (":/resources/…") are passed as they are.
QString image(const char* file) { return QStringLiteral("./images/") + QLatin1String(file); }

}  // namespace

LiveViewWidget::LiveViewWidget(Sondrel2Thread* thread, bool calibrationFailureMode, QWidget* parent)
    : QWidget(parent),
      thread_(thread),
      calibrationFailureMode_(calibrationFailureMode),
      eyeOverlays_(sharedHeadPoseMemory(), DistanceBar::programImagesFolder()) {
  qDebug()
      << "__thiscall LiveViewWidget::LiveViewWidget(class Sondrel2Thread *,bool,class QWidget *)";
  // The object name tells the two modes apart in the debug lines, which readSettings and showEvent
  // print with objectName().
  setObjectName(calibrationFailureMode_ ? QStringLiteral("CalFailView") : QStringLiteral("Normal"));
  connect(thread_, &Sondrel2Thread::newCurrentFrameSize, this,
          &LiveViewWidget::on_newImageFrameSize);
  thread_->enableOneToOne();
  setWindowFlags(Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
  setWindowTitle(QStringLiteral("Ravix - Live View"));
  // The statistics table has no parent, so it is a separate top-level window owned through the
  // unique_ptr. It does not hide with the view, so hideEvent and closeEvent hide it explicitly.
  statisticsTable_ = std::make_unique<StatWidget>();

  // The order matters. readSettings fills settings_, which resizeView, buildLayouts,
  // init_connections and setInitialVisibility read. buildScene creates cameraView_, which
  // resizeView sizes and buildLayouts places. The buttons and tips panel exist before buildLayouts
  // and init_connections look them up.
  readSettings();
  buildScene();
  // The camera view gets its fixed size before buildLayouts, which takes the distance bar's LED
  // height from cameraView_->height().
  resizeView(kNormalViewShareOfMonitor);
  buildButtons();
  loadPixmaps();
  buildLayouts();
  init_connections();
  setInitialVisibility();

  setLayout(mainLayout_);
  init_crossHairs();
  cameraView_->setRenderHint(QPainter::Antialiasing);
  // The effect is created without a parent. Once it is set on the avatar item, the item owns it.
  avatarBlur_ = new QGraphicsBlurEffect;
  avatarBlur_->setBlurRadius(20);
  // The same pixmap point (408, 419) is made the origin for scaling and is shifted onto the item's
  // position. So setPos places that point, and setScale grows the picture around it.
  avatarItem_->setTransformOriginPoint(408, 419);
  avatarItem_->setTransform(QTransform::fromTranslate(-408, -419));
  // viewRect_ must be set before the rectangle item and the avatar's position are taken from it.
  setViewRectFromFrame();
  // A pen of width 0 is cosmetic: it is drawn one pixel wide whatever the view's scale.
  viewRectItem_ = scene_->addRect(viewRect_, QPen(Qt::green, 0));
  avatarItem_->setPos(viewRect_.center());
  avatarItem_->setGraphicsEffect(avatarBlur_);  // the item owns the effect
  eyeOverlays_.attachAvatar(avatarItem_, cameraItem_, avatarBlur_);
  avatarItem_->setScale(avatarScaleFor(viewRect_.width(), avatarItem_->pixmap().width()));

  // Calibration-failure mode starts on the camera image. needs_ reaches the device only once the
  // view is shown, because tellDevice and attachViewer act only while viewing_ is set.
  if (calibrationFailureMode_) {
    imageType_ = CameraImage;
    needs_.images = true;
  } else {
    setViewRect(viewRect_, true);
  }
  applyBackgroundColour();
  // Only normal mode checks periodically for a stopped device thread. A non-zero restartTimerId_
  // tells the destructor there is a timer to kill.
  if (!calibrationFailureMode_) restartTimerId_ = startTimer(kRestartCheckMs);
}

LiveViewWidget::~LiveViewWidget() {
  qDebug() << "__thiscall LiveViewWidget::~LiveViewWidget(void)";
  // Qt's startTimer returns 0 on failure, and 0 is also the value when no timer was started, so
  // either way nothing is killed.
  if (restartTimerId_ != 0) killTimer(restartTimerId_);
  // A view destroyed while shown must not stay registered with the device thread.
  detachFromDevice();
}

// ---- Construction ----

void LiveViewWidget::buildScene() {
  // The scene is a child of cameraView_, and cameraView_ a child of this widget, so Qt deletes
  // both with the view.
  cameraView_ = new QGraphicsView(this);
  scene_ = new QGraphicsScene(cameraView_);
  cameraView_->setScene(scene_);
  cameraView_->setBackgroundBrush(Qt::black);
  cameraView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cameraView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cameraView_->setFrameShape(QFrame::NoFrame);

  stillImageLabel_ = new QLabel(this);
  stillImageLabel_->setAlignment(Qt::AlignCenter);
  avatarItem_ = scene_->addPixmap(QPixmap(QStringLiteral(":/resources/Mirel_Large.png")));
  cameraItem_ = scene_->addPixmap(QPixmap());
  // Only one of the two pictures starts visible. Failure mode starts on the camera item, normal
  // mode on the avatar.
  if (calibrationFailureMode_) {
    avatarItem_->hide();
  } else {
    cameraItem_->hide();
  }
}

// Stores the button in the slot indexed by its enum value, which button() reads.
// setInitialVisibility calls hide on every entry of buttons_, so every slot must be filled here
// first.
RavixWidget* LiveViewWidget::makeButton(LiveViewButton which, const QString& iconPath,
                                        const QString& name) {
  auto* created = new RavixWidget(iconPath, this);
  created->setObjectName(name);
  // Each button takes its look from the shared profile button settings before it is used.
  created->setSettingsSource(&profileButtonSettings());
  created->readSettings();
  buttons_[static_cast<std::size_t>(which)] = created;
  return created;
}

void LiveViewWidget::buildButtons() {
  using B = LiveViewButton;
  RavixWidget* extras = makeButton(B::Extras, image("extras.png"), QString());
  extras->setToolTip(tr("Extras"));
  extras->setWhatsThis(
      tr("Shows additional settings for customizing the look and feel of the "
         "Calibration and other settings."));
  RavixWidget* exit = makeButton(B::Exit, image("Icon_CloseWindow.png"), QString());
  exit->setToolTip(tr("Exit Ravix"));
  exit->setWhatsThis(tr("Prompts the user if they want to close Ravix."));
  RavixWidget* settings = makeButton(B::Settings, image("settings.png"), QString());
  settings->setToolTip(tr("Settings"));
  settings->setWhatsThis(tr("Opens the settings dialog."));
  connect(extras, &RavixWidget::gotSelected, this, &LiveViewWidget::on_calibration_extras_button);
  connect(exit, &RavixWidget::gotSelected, this, &LiveViewWidget::on_exit_ravix_dialog_button);
  connect(settings, &RavixWidget::gotSelected, this, &LiveViewWidget::on_settings_button);

  // The statistics icon is a plain label, not a RavixWidget, so it is not in buttons_ and is sized
  // and shown separately.
  statisticsIcon_ = new QLabel(this);
  statisticsIcon_->setObjectName(QStringLiteral("Statistics Icon"));

  // The tips panel and separator must exist before buildLayouts adds them and init_connections
  // connects tipsPanel_.
  buildTipsAndStatistics();

  makeButton(B::Camera, image("Icon_ToggleAvatar.png"), QStringLiteral("Camera Button"));
  makeButton(B::Avatar, QStringLiteral(":/resources/Mirel_blur_0.png"),
             QStringLiteral("Avatar Button"));
  makeButton(B::FullScreen, image("Icon_FullScreen.png"), QStringLiteral("FullScreen Button"));
  makeButton(B::OneToOne, image("Icon_OneToOne.png"), QStringLiteral("OneToOne Button"));
  makeButton(B::Zoom, image("Icon_ZoomOut.png"), QStringLiteral("Zoom Button"));
  makeButton(B::Hide, image("Icon_Hide.png"), QStringLiteral("Hide Button"));
  makeButton(B::ToggleTipWidget, image("Icon_Help.png"), QStringLiteral("ToggleTipWidget Button"));
  makeButton(B::Corners, image("Icon_CornerTool.png"), QStringLiteral("Corners Button"));
  makeButton(B::DelayedLiveView, image("Icon_DelayedLiveView.png"),
             QStringLiteral("DelayedLiveView Button"));
  makeButton(B::CrossHairs, image("Icon_CrossHairs.png"), QStringLiteral("CrossHairs Button"));
  makeButton(B::Calibration, image("Icon_Calibration.png"), QString());
  makeButton(B::Restart, image("cIcon_restart.png"), QStringLiteral("Restart Button"));
  makeButton(B::Continue, image("kIcon_forward.png"), QStringLiteral("Continue Button"));
  makeButton(B::Cancel, image("sIcon_cancel.png"), QStringLiteral("Cancel Button"));
}

void LiveViewWidget::loadPixmaps() {
  // The LED pictures and the eye-state icons are the distance bar's and the eye overlays' own.
  statisticsPixmap_ = loadProgramPicture(image("view-statistics.png"));
  // statisticsIcon_ is created in buildButtons, so loadPixmaps must run after it.
  statisticsIcon_->setPixmap(statisticsPixmap_);
  statisticsIcon_->setScaledContents(true);
}

void LiveViewWidget::buildTipsAndStatistics() {
  // The panel keeps its current tip's index under LiveView/tip_index.
  tipsPanel_ = new TipWidget({QStringLiteral("LiveViewTip*.jpg")}, false,
                             QStringLiteral("LiveView/tip_index"), this);
  tipsPanel_->setOrientation(Qt::Vertical);
  tipsSeparator_ = new QFrame(this);
  tipsSeparator_->setFrameShape(QFrame::VLine);
}

void LiveViewWidget::buildLayouts() {
  using B = LiveViewButton;
  distanceBar_ = new DistanceBar(DistanceBar::programImagesFolder(), this);
  distanceBar_->setTargetAndRange(settings_.targetDistanceCm, settings_.rangeCm);
  // cameraView_ already has its fixed size, so its height is shared out over the kLedCount LEDs.
  distanceBar_->setLedHeight(cameraView_->height() / kLedCount);

  auto* imageRow = new QHBoxLayout;
  imageRow->addStretch();
  imageRow->addWidget(distanceBar_, 0, Qt::AlignRight);
  imageRow->addSpacing(10);
  imageRow->addWidget(cameraView_, 132);
  imageRow->addSpacing(10);
  // The still-picture label is filled only in calibration-failure mode, by showEvent, with the
  // full-resolution grab.
  imageRow->addWidget(stillImageLabel_, 0);
  auto* sideColumn = new QVBoxLayout;
  for (QWidget* side :
       {static_cast<QWidget*>(button(B::Exit)), static_cast<QWidget*>(button(B::Settings)),
        static_cast<QWidget*>(statisticsIcon_), static_cast<QWidget*>(button(B::Extras))}) {
    sideColumn->addWidget(side, 0, Qt::AlignRight | Qt::AlignTop);
  }
  sideColumn->addStretch();
  imageRow->addLayout(sideColumn);

  auto* failureRow = new QHBoxLayout;
  failureRow->addWidget(button(B::Restart));
  failureRow->addWidget(button(B::Continue));
  failureRow->addWidget(button(B::Cancel));

  auto* buttonRow = new QHBoxLayout;
  for (B which : {B::DelayedLiveView, B::Corners, B::CrossHairs})
    buttonRow->addWidget(button(which));
  buttonRow->addStretch();
  for (B which : {B::Camera, B::Avatar, B::FullScreen, B::OneToOne, B::Zoom, B::ToggleTipWidget}) {
    buttonRow->addWidget(button(which));
  }
  buttonRow->addStretch();
  buttonRow->addWidget(button(B::Calibration));
  buttonRow->addWidget(button(B::Hide));

  // The left column stacks the image row, the failure row (Restart, Continue, Cancel) and the main
  // button row. The tips separator and panel sit to its right.
  auto* column = new QVBoxLayout;
  column->addLayout(imageRow);
  column->setAlignment(imageRow, Qt::AlignHCenter);
  column->addLayout(failureRow);
  column->addLayout(buttonRow);

  mainLayout_ = new QHBoxLayout;
  mainLayout_->setContentsMargins(0, 0, 0, 0);
  mainLayout_->addLayout(column, 1);
  mainLayout_->addWidget(tipsSeparator_);
  mainLayout_->addWidget(tipsPanel_, 0, Qt::AlignBottom);
}

void LiveViewWidget::init_connections() {
  using B = LiveViewButton;
  // Helper that connects a button's selection to one of the view's argument-free slots. Hide and
  // Calibration are connected directly below.
  auto on = [this](B which, void (LiveViewWidget::*slot)()) {
    connect(button(which), &RavixWidget::gotSelected, this, slot);
  };
  on(B::Camera, &LiveViewWidget::on_cameraButton);
  on(B::Avatar, &LiveViewWidget::on_avatarButton);
  on(B::FullScreen, &LiveViewWidget::on_fullScreenButton);
  on(B::OneToOne, &LiveViewWidget::on_oneToOneButton);
  on(B::Zoom, &LiveViewWidget::on_zoomOutButton);
  on(B::ToggleTipWidget, &LiveViewWidget::on_toggle_tipWidgetButton);
  // Hide goes straight to QWidget::hide, so hideEvent does the detaching from the device and the
  // saving of settings.
  connect(button(B::Hide), &RavixWidget::gotSelected, this, &QWidget::hide);
  on(B::Corners, &LiveViewWidget::on_cornersToolButton);
  on(B::DelayedLiveView, &LiveViewWidget::on_delayedLiveViewButton);
  on(B::CrossHairs, &LiveViewWidget::switchCrossHairType);
  connect(button(B::Calibration), &RavixWidget::gotSelected, this,
          &LiveViewWidget::on_calibrationButton);
  on(B::Restart, &LiveViewWidget::on_restartButton);
  on(B::Continue, &LiveViewWidget::on_continueButton);
  on(B::Cancel, &LiveViewWidget::on_cancelButton);
  // Hook events are fanned out to both the tips panel and the statistics table.
  connect(this, &LiveViewWidget::passOnHook, tipsPanel_, &TipWidget::passOnHook);
  connect(this, &LiveViewWidget::passOnHook, statisticsTable_.get(), &StatWidget::handleHook);
  // When the tips panel hides, the window shrinks, so it is centred on its monitor again.
  connect(tipsPanel_, &TipWidget::isHidding, this, &LiveViewWidget::recenter);
  connect(statisticsTable_.get(), &StatWidget::clicked, this, &LiveViewWidget::on_stat_button);
  // Device statistics go straight to the table, whether or not it is shown.
  connect(thread_, &Sondrel2Thread::stats, statisticsTable_.get(), &StatWidget::handleStats);

  // The button side depends on the mode and the monitor's size. The corner buttons and the
  // statistics icon use the smaller side derived from it.
  const int side = buttonSideFor(calibrationFailureMode_, settings_.monitor.size());
  for (B which : {B::Restart, B::Continue, B::Cancel, B::Camera, B::Avatar, B::FullScreen,
                  B::OneToOne, B::Zoom, B::ToggleTipWidget, B::Hide, B::Corners, B::DelayedLiveView,
                  B::CrossHairs, B::Calibration}) {
    button(which)->setFixedSize(side, side);
    button(which)->setBorderless(true);
  }
  tipsPanel_->setButtonSize(QSize(side, side));
  tipsPanel_->collapseSpacers();
  const int small = smallButtonSideFor(side);
  statisticsIcon_->setFixedSize(small, small);
  statisticsIcon_->setScaledContents(true);
  for (B which : {B::Extras, B::Exit, B::Settings}) {
    button(which)->setFixedSize(small, small);
    button(which)->setBorderless(true);
  }
}

void LiveViewWidget::setInitialVisibility() {
  using B = LiveViewButton;
  // Everything is hidden first, then each mode shows its own set. Failure mode shows only Restart,
  // Continue and Cancel.
  for (RavixWidget* each : buttons_) each->hide();
  statisticsIcon_->hide();
  if (calibrationFailureMode_) {
    for (B which : {B::Restart, B::Continue, B::Cancel}) button(which)->show();
    avatarItem_->hide();
    return;
  }
  for (B which : {B::Camera, B::ToggleTipWidget, B::Hide, B::Calibration}) button(which)->show();
  // With only-full-screen set, the button is hidden, because showEvent switches to full screen by
  // itself.
  button(B::FullScreen)->setVisible(!settings_.onlyFullScreen);
  // The DelayedLiveView and CrossHairs buttons are never shown: the one has no action, the
  // other is replaced by the camera image's fixed legacy cross-hairs.
  statisticsIcon_->setVisible(settings_.showStats);
  button(B::Exit)->setVisible(settings_.showExitRavix);
  button(B::Extras)->setVisible(settings_.showCalibrationExtras);
  button(B::Settings)->setVisible(settings_.showSettings);
}

void LiveViewWidget::applyBackgroundColour() {
  Settings settings;
  // The Hub/color background applies only when the key exists and parses as a colour; otherwise
  // the default palette stays. Auto-fill makes the widget paint its Window role.
  if (!settings.contains(QStringLiteral("Hub/color"))) return;
  const QColor colour(readTextSetting(settings, QStringLiteral("Hub/color")));
  if (!colour.isValid()) return;
  QPalette palette = this->palette();
  palette.setColor(QPalette::All, QPalette::Window, colour);
  setPalette(palette);
  setAutoFillBackground(true);
}

RavixWidget* LiveViewWidget::button(LiveViewButton which) const {
  // There is no check here: a slot that makeButton never filled gives a null pointer.
  return buttons_[static_cast<std::size_t>(which)];
}

// ---- Settings ----

void LiveViewWidget::readSettings() {
  qDebug() << "void __thiscall LiveViewWidget::readSettings(void)" << objectName();
  Settings settings;
  settings_ = readLiveViewSettings(settings, calibrationFailureMode_);
  // Whatever readLiveViewSettings put right in the file is committed at once.
  commitSettings(settings);
  // On the constructor's call the distance bar does not exist yet, and buildLayouts sets its
  // target and span itself.
  if (distanceBar_) distanceBar_->setTargetAndRange(settings_.targetDistanceCm, settings_.rangeCm);
  if (!calibrationFailureMode_) {
    // On a re-read, a changed style rebuilds the cross-hairs. On the first read the style is only
    // stored, and the constructor's init_crossHairs builds it.
    if (crossHairStyle_ != settings_.crossHairStyle && !firstSettingsRead_) {
      crossHairStyle_ = settings_.crossHairStyle;
      init_crossHairs();
    }
    crossHairStyle_ = settings_.crossHairStyle;
    // The tips panel and the optional buttons exist only after construction, so they are refreshed
    // only on re-reads. The first time, setInitialVisibility does it.
    if (!firstSettingsRead_) {
      tipsPanel_->readSettings();
      statisticsIcon_->setVisible(settings_.showStats);
      button(LiveViewButton::Exit)->setVisible(settings_.showExitRavix);
      button(LiveViewButton::Extras)->setVisible(settings_.showCalibrationExtras);
      button(LiveViewButton::Settings)->setVisible(settings_.showSettings);
    }
  }
  firstSettingsRead_ = false;
}

// ---- The device thread ----

QSize LiveViewWidget::sensorSize() const {
  return {thread_->sensorWidth(), thread_->sensorHeight()};
}

void LiveViewWidget::tellDevice() {
  // While the view is not attached, changes to needs_ are kept and sent in full by attachViewer in
  // showEvent.
  if (viewing_) thread_->setViewerNeeds(this, needs_);
}

void LiveViewWidget::applyLiveViewWidth() {
  // The width asked of the device depends on the display mode, the image type and the camera
  // view's current width.
  needs_.liveViewWidth = liveViewWidthFor(displayMode_, imageType_, cameraView_->width());
  tellDevice();
}

void LiveViewWidget::detachFromDevice() {
  // Hiding, closing and the destructor all call this, so viewing_ turns every call after the first
  // into a no-op.
  if (!viewing_) return;
  viewing_ = false;
  disconnect(thread_, &Sondrel2Thread::capturedEyeData, this, &LiveViewWidget::handleEyeData);
  disconnect(thread_, &Sondrel2Thread::capturedImage, this, &LiveViewWidget::handleImage);
  thread_->detachViewer(this);
}

// ---- Show, hide, close, timer ----

void LiveViewWidget::showEvent(QShowEvent* event) {
  qDebug() << "virtual void __thiscall LiveViewWidget::showEvent(class QShowEvent *)"
           << objectName();
  if (calibrationFailureMode_) {
    // Qt keeps override cursors on a stack and each restore pops one entry, so this pops two.
    QApplication::restoreOverrideCursor();
    QApplication::restoreOverrideCursor();
    // One frame at the full resolution. While another view keeps the frame loop running the
    // device cannot be read here: the next full-resolution frame becomes the still picture.
    const QImage grabbed = thread_->isRunning() ? QImage() : thread_->grabImage();
    stillImage_ = QPixmap::fromImage(grabbed);
    stillImagePending_ = stillImage_.isNull();
  }

  // UniqueConnection stops repeated shows from delivering each frame twice. detachFromDevice
  // removes both connections on hide.
  connect(thread_, &Sondrel2Thread::capturedEyeData, this, &LiveViewWidget::handleEyeData,
          Qt::UniqueConnection);
  connect(thread_, &Sondrel2Thread::capturedImage, this, &LiveViewWidget::handleImage,
          Qt::UniqueConnection);
  // The avatar needs the eye data only: with images on, the device thread sends eye data only
  // with the images, and an avatar asks for no image.
  needs_.images = imageType_ == CameraImage;
  needs_.eyeData = true;
  // viewing_ is set before attaching, so the tellDevice calls later in this function reach the
  // device.
  viewing_ = true;
  thread_->attachViewer(this, needs_);

  recenter();
  if (displayMode_ != DisplayMode::FullScreen && settings_.onlyFullScreen && isVisible()) {
    on_fullScreenButton();
  }
  // The corner tool is turned on again once, when the profile says it was active.
  if (settings_.cornersToolActive && !cornersShown_) on_cornersToolButton();

  // In one-to-one mode the view rectangle is left as it is.
  if (displayMode_ != DisplayMode::OneToOne) setViewRect(viewRect_, true);
  applyLiveViewWidth();

  if (calibrationFailureMode_) {
    // Failure mode always closes the tips panel. Normal mode makes it match LiveView/show_tips.
    if (tipsPanelVisible()) on_toggle_tipWidgetButton();
  } else {
    Settings settings;
    const bool showTips = readBoolSetting(settings, QStringLiteral("LiveView/show_tips"));
    if (showTips != tipsPanelVisible()) on_toggle_tipWidgetButton();
  }

  if (calibrationFailureMode_) {
    if (!stillImage_.isNull()) {
      // std::max keeps the height at least 1 for a camera view that has no height yet.
      stillImageLabel_->setPixmap(
          stillImage_.scaledToHeight(std::max(1, cameraView_->height()), Qt::SmoothTransformation));
    }
    layout()->activate();  // what was just hidden no longer holds the window wider
    // Failure mode covers the whole ScreenId monitor.
    setGeometry(settings_.monitor);
  }
  fitView();
  QWidget::showEvent(event);
}

void LiveViewWidget::hideEvent(QHideEvent* event) {
  qDebug() << "virtual void __thiscall LiveViewWidget::hideEvent(class QHideEvent *)"
           << objectName();
  // Failure mode hides the cursor while the view is away; the next show pops it again.
  if (calibrationFailureMode_) QApplication::setOverrideCursor(Qt::BlankCursor);
  // Withdrawing stops the frame loop, and waits for it, only when no other view needs it.
  detachFromDevice();
  if (!calibrationFailureMode_) {
    Settings settings;
    // The tips setting is written only when it changed. The cross-hair style is always written,
    // then everything is committed.
    if (readBoolSetting(settings, QStringLiteral("LiveView/show_tips")) != tipsPanelVisible()) {
      settings.setValue(QStringLiteral("LiveView/show_tips"), tipsPanelVisible());
    }
    writeCrossHairStyle(settings, crossHairStyle_);
    commitSettings(settings);
    statisticsTable_->hide();
  }
  QWidget::hideEvent(event);
}

void LiveViewWidget::closeEvent(QCloseEvent* event) {
  qDebug() << "virtual void __thiscall LiveViewWidget::closeEvent(class QCloseEvent *)"
           << objectName();
  detachFromDevice();
  statisticsTable_->hide();
  QWidget::closeEvent(event);
}

void LiveViewWidget::timerEvent(QTimerEvent* event) {
  // Timers other than the restart check go to the base class.
  if (event->timerId() != restartTimerId_) {
    QWidget::timerEvent(event);
    return;
  }
  // The camera image is shown but the device thread has stopped, so the view attaches again with
  // its current needs.
  if (imageType_ == CameraImage && isVisible() && !thread_->isRunning()) {
    qCritical() << "Sondrel2Thread wasn't running for LiveViewWidget.  Probably resuming from "
                   "sleep.";
    viewing_ = true;
    thread_->attachViewer(this, needs_);
  }
}

// ---- Camera and avatar ----

void LiveViewWidget::setImageType(ImageType type) {
  qDebug() << "void __thiscall LiveViewWidget::setImageType(enum ImageType)" << type;
  // Any type other than AvatarImage selects the camera.
  if (type == AvatarImage) {
    on_avatarButton();
  } else {
    on_cameraButton();
  }
}

void LiveViewWidget::on_cameraButton() {
  qDebug() << "void __thiscall LiveViewWidget::on_cameraButton(void)";
  button(LiveViewButton::Camera)->hide();
  cameraItem_->show();
  avatarItem_->hide();
  // The camera image always uses the Legacy cross-hairs. The style that hideEvent saves is
  // therefore Legacy after a switch to the camera.
  if (crossHairStyle_ != CrossHairStyle::Legacy) {
    crossHairStyle_ = CrossHairStyle::Legacy;
    init_crossHairs();
  }
  needs_.images = true;
  tellDevice();
  QCoreApplication::processEvents();
  if (!calibrationFailureMode_) button(LiveViewButton::Avatar)->show();
  // The scene rectangle is set to the frame's area so the view shows exactly that region.
  scene_->setSceneRect(viewRect_);
  // imageType_ is set before applyLiveViewWidth because the width depends on it.
  imageType_ = CameraImage;
  applyLiveViewWidth();
}

void LiveViewWidget::on_avatarButton() {
  qDebug() << "void __thiscall LiveViewWidget::on_avatarButton(void)";
  button(LiveViewButton::Avatar)->hide();
  // The avatar needs only eye data, so the device is asked for no image. The scene rectangle and
  // cross-hair style stay as they were.
  needs_.images = false;
  tellDevice();
  QCoreApplication::processEvents();
  button(LiveViewButton::Camera)->show();
  imageType_ = AvatarImage;
  applyLiveViewWidth();
}

// ---- Small slots ----

void LiveViewWidget::on_calibration_extras_button() {
  qDebug() << "void __thiscall LiveViewWidget::on_calibration_extras_button(void)";
  // Hiding first runs hideEvent, which detaches from the device and saves settings, before the
  // signal goes out.
  hide();
  emit on_calibrationExtrasButton();
}

void LiveViewWidget::on_settings_button() {
  qDebug() << "void __thiscall LiveViewWidget::on_settings_button(void)";
  hide();
  emit on_settingsButton();
}

void LiveViewWidget::on_exit_ravix_dialog_button() {
  qDebug() << "void __thiscall LiveViewWidget::on_exit_ravix_dialog_button(void)";
  hide();
  emit on_exitRavixButton();
}

void LiveViewWidget::changeSize() {
  qDebug() << "void __thiscall LiveViewWidget::changeSize(void)";
}

void LiveViewWidget::on_delayedLiveViewButton() {
  qDebug() << "void __thiscall LiveViewWidget::on_delayedLiveViewButton(void)";
}

void LiveViewWidget::on_restartButton() {
  qDebug() << "void __thiscall LiveViewWidget::on_restartButton(void)";
  // Restart and Continue blank the cursor; the failure view's next show restores it. Cancel does
  // not blank it.
  QApplication::setOverrideCursor(Qt::BlankCursor);
  hide();
  QCoreApplication::processEvents();
  emit restartCalibration();
}

void LiveViewWidget::on_continueButton() {
  qDebug() << "void __thiscall LiveViewWidget::on_continueButton(void)";
  QApplication::setOverrideCursor(Qt::BlankCursor);
  hide();
  QCoreApplication::processEvents();
  emit continueCalibration();
}

void LiveViewWidget::on_cancelButton() {
  qDebug() << "void __thiscall LiveViewWidget::on_cancelButton(void)";
  hide();
  QCoreApplication::processEvents();
  emit cancelCalibration();
}

void LiveViewWidget::on_launchLiveViewButton() {
  qDebug() << "void __thiscall LiveViewWidget::on_launchLiveViewButton(void)";
  hide();
  QCoreApplication::processEvents();
  emit launchLiveView();
}

void LiveViewWidget::on_toggle_tipWidgetButton() {
  qDebug() << "void __thiscall LiveViewWidget::on_toggle_tipWidgetButton(void)";
  // The button hides a shown panel in either mode, but shows a hidden one only outside
  // calibration-failure mode.
  if (!tipsPanel_->isHidden()) {
    tipsSeparator_->hide();
    tipsPanel_->hide();
  } else if (!calibrationFailureMode_) {
    tipsSeparator_->show();
    tipsPanel_->show();
    recenter();
  }
}

// Whether the panel is shown in the view (asked also while the view itself hides).
bool LiveViewWidget::tipsPanelVisible() const { return !tipsPanel_->isHidden(); }

// The table is its own window, so this reports that window's visibility, not the view's.
bool LiveViewWidget::statisticsTableVisible() const { return statisticsTable_->isVisible(); }

void LiveViewWidget::on_stat_button() {
  qDebug() << "void __thiscall LiveViewWidget::on_stat_button(void)";
  // Closing the table also turns the device's statistics off through needs_.stats, and opening
  // turns them on. The device is told only while the view is attached.
  if (statisticsTableVisible()) {
    needs_.stats = false;
    tellDevice();
    statisticsTable_->hide();
    return;
  }
  needs_.stats = true;
  tellDevice();
  statisticsTable_->show();
}

const QList<TransparentQLabel*>& LiveViewWidget::leds() const { return distanceBar_->leds(); }

void LiveViewWidget::hideLeds() { distanceBar_->hideLeds(); }

void LiveViewWidget::showLeds() { distanceBar_->showLeds(); }

void LiveViewWidget::recenter() {
  // Recentring happens only in Normal mode outside calibration failure. adjustSize first shrinks
  // the window to its layout.
  if (displayMode_ != DisplayMode::Normal || calibrationFailureMode_) return;
  adjustSize();
  move(centredTopLeft(settings_.monitor, size()));
}

void LiveViewWidget::resizeView(qreal percentOfScreenWidth) {
  // The camera view's fixed size comes from the share of the monitor's width and the device's
  // sensor size.
  cameraView_->setFixedSize(
      cameraViewSizeFor(percentOfScreenWidth, settings_.monitor.width(), sensorSize()));
}

}  // namespace ravix
