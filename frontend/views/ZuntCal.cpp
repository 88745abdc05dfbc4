// The calibration screen's construction, settings and the run over the targets: moving,
// collecting, reading each target's status on a timer, advancing, shaking a failed target, the
// failure view, keys, clicks and the close.
#include "ZuntCal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QEasingCurve>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include "Settings.h"
#include <QSoundEffect>
#include <QUrl>
#include <QWindow>
#include <algorithm>

#include "CalibrationTargetPicture.h"
#include "LiveViewWidget.h"
#include "ProgramFiles.h"
#include "ProgramSounds.h"
#include "ScreenChoice.h"
#include "ScreenRect.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"
#include "Sondrel2Thread.h"
#include "ZuntCalDevice.h"
#include "ZuntCalGeometry.h"
#include "platform/x11/QtServerRoundTrip.h"

namespace ravix {
namespace {

// Duration of the move and grow animations until the first moveTargetTo sets them from the
// distance.
constexpr int kInitialMoveMs = 1500;
// The target shrinks from 1 to this scale while samples are collected and grows back from it while
// it moves.
constexpr double kSmallScale = 0.25;
// A custom target picture's failed version is scaled to 66% of the target height; the built-in
// failed picture keeps the full height.
constexpr double kFailedCustomImageShare = 0.66;
// Failures in a row before the failure view, and how many views before the screen gives up.
constexpr int kFailuresPerView = 3;
// With 3 failures per view, the 3rd and 6th failures in a row show the failure view (3 / 3 = 1 and
// 6 / 3 = 2, both below 3). The 9th failure gives 9 / 3 = 3, and the screen closes and opens the
// live view.
constexpr int kViewsBeforeGivingUp = 3;
// Blank cursors that closing takes back at most.
constexpr int kLeftBlankCursors = 5;

// Relative to the working folder.
const char* const kImagesFolder = "./images/";

}  // namespace

// Wraps the device thread in a ZuntCalDevice and hands it to the main constructor.
ZuntCal::ZuntCal(QRect calibrationArea, Sondrel2Thread* deviceThread)
    : ZuntCal(calibrationArea, std::make_unique<ZuntCalDevice>(deviceThread)) {}

// The area is placed on the screen holding its centre, falling back to the primary screen and then
// to the area itself. The target's height is a share of that screen's width. The view covers the
// whole screen, while the scene and its grey rectangle cover only the calibration area.
ZuntCal::ZuntCal(QRect calibrationArea, std::unique_ptr<ZuntCalDevice> device)
    : QGraphicsView(static_cast<QWidget*>(nullptr)),
      device_(std::move(device)),
      area_(calibrationArea) {
  setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  QScreen* screen = QGuiApplication::screenAt(area_.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  screenRect_ = screen != nullptr ? screen->geometry() : area_;
  targetHeight_ = static_cast<int>(screenRect_.width() * kTargetHeightShare);

  setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  setAttribute(Qt::WA_QuitOnClose, false);
  setFrameShape(QFrame::NoFrame);
  scene_ = new QGraphicsScene(QRectF(area_), this);
  setScene(scene_);
  setSceneRect(QRectF(screenRect_));
  setGeometry(screenRect_);
  // A dark, partly transparent background over the whole screen. It only shows because the window
  // and its stylesheet are made translucent just below.
  scene_->setBackgroundBrush(QColor(0, 0, 0, 222));
  setStyleSheet(QStringLiteral("background:transparent;"));
  setAttribute(Qt::WA_TranslucentBackground);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  // useBuiltInTarget returns at once on an empty path and clears the path once it has loaded. An
  // empty path therefore means the built-in pictures are already in use.
  targetPath_ = QStringLiteral("(none)");  // so that the built-in target is loaded now
  useBuiltInTarget();
  targetItem_ = new QGraphicsPixmapItem(movingPixmap_);
  targetItem_->setTransformationMode(Qt::SmoothTransformation);
  // Centres a picture targetHeight_ tall on the item's position. The position is then the target's
  // centre, and scaling and rotation turn about that centre.
  targetItem_->setOffset(-targetHeight_ / 2.0, -targetHeight_ / 2.0);
  targetItem_->setPos(QRectF(area_).center());
  // Added before the target item, so at equal z the target is drawn above the background.
  background_ = scene_->addRect(QRectF(area_), Qt::NoPen, QBrush(Qt::gray));
  scene_->addItem(targetItem_);

  buildAnimations();

  // Each phase ends through its own single-shot timer instead of the animation's own end, so a
  // phase ends once, on time, even if its animation was stopped.
  for (QTimer* phase : {&moveEnd_, &collectEnd_, &shakeEnd_, &showWait_}) {
    phase->setSingleShot(true);
  }
  // While the window is not yet exposed, collectOnceShown runs again every kShowPollMs.
  showWait_.setInterval(kShowPollMs);
  connect(&showWait_, &QTimer::timeout, this, &ZuntCal::collectOnceShown);
  // The moving animations are stopped and the exact end position and full scale are set, so an
  // animation cut short leaves no in-between value.
  connect(&moveEnd_, &QTimer::timeout, this, [this] {
    moveGroup_->stop();
    targetItem_->setPos(moveTo_);
    targetItem_->setScale(1.0);
    handleTargetMoveFinished();
  });
  // The end of a collection is dispatched through collectFinished_, which rewireCollectGroup can
  // point at another handler.
  connect(&collectEnd_, &QTimer::timeout, this, [this] {
    collectGroup_->stop();
    // Read once: the sanitizer build's compiler takes a member pointer tested and called in one
    // expression for one that may be uninitialised.
    const auto finished = collectFinished_;
    if (finished != nullptr) (this->*finished)();
  });
  // After the shake the target goes back to where it shook and is moved to the same target again.
  connect(&shakeEnd_, &QTimer::timeout, this, [this] {
    shakeGroup_->stop();
    targetItem_->setPos(shakeCentre_);
    handleTargetRepeat();
  });
  statusPoll_.setInterval(kStatusPollMs);
  connect(&statusPoll_, &QTimer::timeout, this, &ZuntCal::pollStatus);
  wayOutTimer_.setSingleShot(true);
  wayOutTimer_.setInterval(kWayOutCloseMs);
  // When the time runs out while a redo is offered, the offer counts as unanswered; otherwise the
  // screen closes.
  connect(&wayOutTimer_, &QTimer::timeout, this, [this] {
    if (isOfferingRedo()) {
      offerLeftUnanswered();
      return;
    }
    qWarning() << "The calibration screen closes by itself: nothing ended the wait.";
    close();
  });
  trialEnd_.setSingleShot(true);
  trialEnd_.setInterval(kTrialMs);
  connect(&trialEnd_, &QTimer::timeout, this, &ZuntCal::trialLapsed);
  trialTick_.setInterval(1000);
  connect(&trialTick_, &QTimer::timeout, this, &ZuntCal::updateTrialCaption);
  updateNoGazeTimer_.setSingleShot(true);
  updateNoGazeTimer_.setInterval(kUpdateNoGazeMs);
  // Opens the way out only when no gaze frame arrived in the whole wait.
  connect(&updateNoGazeTimer_, &QTimer::timeout, this, [this] {
    if (!collectedFrames_.empty()) return;
    openWayOut(
        tr("No gaze reached the centre target.\nLook at the target, or dwell to leave: "
           "the calibration stays as it was."));
  });

  // Connected to the screen's own slots, so every emit of these signals also switches
  // eyeClicksEnabled_.
  connect(this, &ZuntCal::pauseEyeClicks, this, &ZuntCal::doPauseEyeClicks);
  connect(this, &ZuntCal::resumeEyeClicks, this, &ZuntCal::doResumeEyeClicks);
  // Without a device thread there is no failure view; handleHook then treats a click as Continue.
  if (Sondrel2Thread* thread = device_->thread()) {
    failureView_ = std::make_unique<LiveViewWidget>(thread, true);
    connect(failureView_.get(), &LiveViewWidget::cancelCalibration, this, &QWidget::close);
    connect(failureView_.get(), &LiveViewWidget::continueCalibration, this,
            &ZuntCal::doContinueCalibration);
    connect(failureView_.get(), &LiveViewWidget::restartCalibration, this,
            &ZuntCal::doRestartCalibration);
    connect(failureView_.get(), &LiveViewWidget::launchLiveView, this, &ZuntCal::doLaunchLiveView);
  }
}

// The timers are stopped so no timeout reaches a half-destroyed object. restoreCursor takes back
// only the blank cursor this screen set.
ZuntCal::~ZuntCal() {
  statusPoll_.stop();
  wayOutTimer_.stop();
  trialEnd_.stop();
  trialTick_.stop();
  updateNoGazeTimer_.stop();
  if (pointCount_ == 1) device_->stopEyeData();
  restoreCursor();
}

// Replaces the constructor's wait times for the gaze and for the way out's closing.
void ZuntCal::setWaitLimits(int updateNoGazeMs, int wayOutCloseMs) {
  updateNoGazeTimer_.setInterval(updateNoGazeMs);
  wayOutTimer_.setInterval(wayOutCloseMs);
}

void ZuntCal::setTrialTime(int trialMs) { trialEnd_.setInterval(trialMs); }

// Move and grow run in parallel; rotate and shrink run in parallel for the target time plus 50 ms.
// The shake is kShakeSteps steps of kShakeStepMs each, one after another. The shake steps get
// their start and end positions only later, in prepareShake.
void ZuntCal::buildAnimations() {
  moveAnimation_ = new QPropertyAnimation(this, "targetPos");
  moveAnimation_->setEasingCurve(QEasingCurve::InOutQuint);
  moveAnimation_->setDuration(kInitialMoveMs);
  growAnimation_ = new QPropertyAnimation(this, "targetScale");
  growAnimation_->setEasingCurve(QEasingCurve::InOutQuint);
  growAnimation_->setDuration(kInitialMoveMs);
  growAnimation_->setStartValue(kSmallScale);
  growAnimation_->setEndValue(1.0);
  rotateAnimation_ = new QPropertyAnimation(this, "targetRot");
  rotateAnimation_->setEasingCurve(QEasingCurve::InOutCubic);
  rotateAnimation_->setDuration(targetTimeMs_ + 50);
  rotateAnimation_->setStartValue(0.0);
  rotateAnimation_->setEndValue(-360.0);
  shrinkAnimation_ = new QPropertyAnimation(this, "targetScale");
  shrinkAnimation_->setEasingCurve(QEasingCurve::InOutQuint);
  shrinkAnimation_->setDuration(targetTimeMs_ + 50);
  shrinkAnimation_->setStartValue(1.0);
  shrinkAnimation_->setEndValue(kSmallScale);

  moveGroup_ = new QParallelAnimationGroup(this);
  moveGroup_->addAnimation(moveAnimation_);
  moveGroup_->addAnimation(growAnimation_);
  collectGroup_ = new QParallelAnimationGroup(this);
  collectGroup_->addAnimation(rotateAnimation_);
  collectGroup_->addAnimation(shrinkAnimation_);
  shakeGroup_ = new QSequentialAnimationGroup(this);
  for (int i = 0; i < kShakeSteps; ++i) {
    auto* step = new QPropertyAnimation(this, "targetPos");
    step->setDuration(kShakeStepMs);
    shakeGroup_->addAnimation(step);
    shakeAnimations_.push_back(step);
  }
  // By default the end of a collection reads the target's status and then advances.
  rewireCollectGroup(&ZuntCal::handleTargetReadyToMove);
}

void ZuntCal::rewireCollectGroup(void (ZuntCal::*finished)()) { collectFinished_ = finished; }

// A parallel group lasts as long as its longest child. With a target time of 1.5 s that is 1550
// ms, so collectEnd_ fires after both rotate and shrink are done.
void ZuntCal::startCollectGroup() {
  collectGroup_->start();
  collectEnd_.start(collectGroup_->duration());
}

// The shake's end timer lasts as long as all steps together.
void ZuntCal::startShake() {
  shakeGroup_->start();
  shakeEnd_.start(kShakeSteps * kShakeStepMs);
}

// Each animation is stopped together with its end timer, so no pending timeout runs a phase
// handler after the phase was cut.
void ZuntCal::stopPhases() {
  collectGroup_->stop();
  collectEnd_.stop();
  showWait_.stop();
  moveGroup_->stop();
  moveEnd_.stop();
  shakeGroup_->stop();
  shakeEnd_.stop();
}

// ---- Target item properties ----

QPointF ZuntCal::targetPos() const { return targetItem_->pos(); }
// The setters and getters behind the targetPos, targetRot and targetScale properties that the
// animations drive.
void ZuntCal::setTargetPos(QPointF pos) { targetItem_->setPos(pos); }
qreal ZuntCal::targetRot() const { return targetItem_->rotation(); }
void ZuntCal::setTargetRot(qreal degrees) { targetItem_->setRotation(degrees); }
qreal ZuntCal::targetScale() const { return targetItem_->scale(); }
void ZuntCal::setTargetScale(qreal scale) { targetItem_->setScale(scale); }

// Turns a target's percentages into a point inside the calibration area.
QPointF ZuntCal::percentToPixel(qreal xPercent, qreal yPercent) const {
  return ravix::percentToPixel(area_, xPercent, yPercent);
}

// Checks both the place in the visit order and the index that place holds. It returns null past
// the last place or when the order names a target the device did not give.
const SondrelCalibrationTarget* ZuntCal::currentTarget() const {
  if (targetIndex_ < 0 || targetIndex_ >= static_cast<int>(targetOrder_.size())) return nullptr;
  const int index = targetOrder_[static_cast<std::size_t>(targetIndex_)];
  if (index < 0 || index >= static_cast<int>(targets_.size())) return nullptr;
  return &targets_[static_cast<std::size_t>(index)];
}

// Waiting for the window to show counts as collecting, so Space cannot advance during that wait.
bool ZuntCal::isCollecting() const { return collectEnd_.isActive() || showWait_.isActive(); }

bool ZuntCal::isMoving() const { return moveEnd_.isActive(); }

// ---- Settings ----

void ZuntCal::readSettings() {
  qDebug() << "void __thiscall ZuntCal::readSettings(void)";
  Settings settings;
  // The configured screen's geometry, or the window's own geometry when the setting names no
  // screen.
  screenRect_ = screenIdGeometry(readIntSetting(settings, QStringLiteral("ScreenId")));
  if (screenRect_.isEmpty()) screenRect_ = geometry();

  // "16 Point" when the type is not set.
  const QString type = normalisedCalibrationType(
      settings.value(QStringLiteral("Calibration/type"), QStringLiteral("16 Point")).toString());
  const double targetTime = readDoubleSetting(settings, QStringLiteral("Calibration/targetTime"));
  // The setting is in seconds: 1.5 becomes 1500 ms.
  targetTimeMs_ = static_cast<int>(targetTime * 1000.0);
  updateTimeMs_ = static_cast<int>(
      readDoubleSetting(settings, QStringLiteral("Calibration/updateTime")) * 1000.0);
  useSounds_ = readBoolSetting(settings, QStringLiteral("Calibration/use_sounds"));
  spaceAdvance_ = readBoolSetting(settings, QStringLiteral("Calibration/spacebar_advance"));
  speed_ = readDoubleSetting(settings, QStringLiteral("Calibration/inbetween_targets_speed"));
  // The values just read are written back, so the settings hold them after the first run.
  settings.setValue(QStringLiteral("Calibration/inbetween_targets_speed"), speed_);
  settings.setValue(QStringLiteral("Calibration/use_sounds"), useSounds_);
  settings.setValue(QStringLiteral("Calibration/spacebar_advance"), spaceAdvance_);
  spacebarClick_ = readBoolSetting(settings, QStringLiteral("Calibration/enable_spacebar_click"));
  // Emits doSetVKey(false) when the spacebar click setting is on; closeEvent emits doSetVKey(true)
  // for the same setting.
  if (spacebarClick_) emit doSetVKey(false);

  const QString colour = settings.value(QStringLiteral("Calibration/bg_color")).toString();
  // An invalid colour name leaves the brush as it was and resets the setting to gray.
  if (QColor::isValidColorName(colour)) {
    background_->setBrush(QColor::fromString(colour));
  } else {
    settings.setValue(QStringLiteral("Calibration/bg_color"), QStringLiteral("gray"));
  }
  applyTargetImageSetting(settings);

  if (!settings.contains(QStringLiteral("Calibration/show_score"))) {
    settings.setValue(QStringLiteral("Calibration/show_score"), false);
  }
  showScore_ = readBoolSetting(settings, QStringLiteral("Calibration/show_score"));
  const bool rotate = readBoolSetting(settings, QStringLiteral("Calibration/rotate"));
  // With rotation off the end angle is 0, so the rotate animation runs without turning the target.
  rotateAnimation_->setEndValue(rotate ? -360.0 : 0.0);

  // Set again because targetTimeMs_ has only just been read.
  rotateAnimation_->setDuration(targetTimeMs_ + 50);
  shrinkAnimation_->setDuration(targetTimeMs_ + 50);
  // The number of targets comes from the normalised type and is written back in that form.
  pointCount_ = calibrationPointCount(type);
  settings.setValue(QStringLiteral("Calibration/type"), type);
  settings.setValue(QStringLiteral("Calibration/targetTime"), targetTime);
  commitSettings(settings);
}

// Pictures missing from disk are replaced with drawn targets of the same height, for the normal
// and the failed state.
void ZuntCal::useBuiltInTarget() {
  if (targetPath_.isEmpty()) return;
  QPixmap target =
      loadProgramPicture(QLatin1String(kImagesFolder) + QLatin1String(kBuiltInTargetPicture));
  QPixmap failed =
      loadProgramPicture(QLatin1String(kImagesFolder) + QLatin1String(kBuiltInFailedTargetPicture));
  // The program's pictures may be missing: a target the person cannot see cannot be calibrated
  // on, so the screen draws its own.
  arrivedPixmap_ = target.isNull() ? drawnCalibrationTarget(targetHeight_, false)
                                   : target.scaledToHeight(targetHeight_, Qt::SmoothTransformation);
  // While moving, the built-in target looks as it does once arrived.
  movingPixmap_ = arrivedPixmap_;
  failedPixmap_ = failed.isNull() ? drawnCalibrationTarget(targetHeight_, true)
                                  : failed.scaledToHeight(targetHeight_, Qt::SmoothTransformation);
  targetPath_.clear();
  // The item does not exist yet when the constructor loads the pictures; it gets them when it is
  // created.
  if (targetItem_ != nullptr) targetItem_->setPixmap(arrivedPixmap_);
}

void ZuntCal::applyTargetImageSetting(Settings& settings) {
  const QString value = settings.value(QStringLiteral("Calibration/image")).toString();
  // "default", an empty value, or any value containing the built-in picture's name selects the
  // built-in target.
  if (value == QLatin1String("default") || value.isEmpty() ||
      value.contains(QLatin1String(kBuiltInTargetPicture))) {
    useBuiltInTarget();
    return;
  }
  // The picture at this path is already loaded.
  if (value == targetPath_) return;
  const QString images = QLatin1String(kImagesFolder);
  // The value is tried as given, then under the images folder, then under its Targets folder. For
  // example, "star.png" is tried as "star.png", "./images/star.png" and
  // "./images/Targets/star.png".
  const QString candidates[] = {value, images + value, images + QStringLiteral("Targets/") + value};
  for (int i = 0; i < 3; ++i) {
    const QPixmap image = loadProgramPicture(candidates[i]);
    if (image.isNull()) continue;
    targetPath_ = candidates[i];
    // A picture found under a folder is saved with its full path, so the next read loads it on the
    // first try.
    if (i > 0) settings.setValue(QStringLiteral("Calibration/image"), candidates[i]);
    arrivedPixmap_ = image.scaledToHeight(targetHeight_, Qt::SmoothTransformation);
    movingPixmap_ = arrivedPixmap_;
    failedPixmap_ = image.scaledToHeight(static_cast<int>(targetHeight_ * kFailedCustomImageShare),
                                         Qt::SmoothTransformation);
    targetItem_->setPixmap(arrivedPixmap_);
    return;
  }
  // When nothing loads, the current pictures stay, and the setting now names the built-in picture,
  // so the next read selects the built-in target.
  qCritical() << "Failed to load a new target image:" << value << "Unable to resolve file location";
  settings.setValue(QStringLiteral("Calibration/image"),
                    images + QLatin1String(kBuiltInTargetPicture));
}

// ---- The run ----

void ZuntCal::buildTargetOrder() { targetOrder_ = targetVisitOrder(pointCount_); }

void ZuntCal::deleteTargets() { targets_.clear(); }

// A new session records the calibration in force. The run resets every flag and the failure count,
// reads the settings, gets the targets from the device and moves to the first target.
void ZuntCal::startCalibration() {
  qDebug() << "void __thiscall ZuntCal::startCalibration(void)";
  statusPoll_.stop();
  if (!session_.open) {
    session_ = FarOffSession{true, device_->calibrationInForce(), 0, std::nullopt};
  } else if (isOnTrial()) {
    // A new run ends the trial unconfirmed: the run is made, and judged, with the calibration
    // the person had.
    bringBackEarlierCalibration();
  }
  // Ends any trial and any offer still open before the new run starts.
  endTrial();
  closeOffer();
  targetItem_->setVisible(true);
  waitingForMissing_ = false;
  advanceAfterStatus_ = stepBackAfterStatus_ = repeatTarget_ = false;
  failureCount_ = 0;
  device_->setCalibrationDistance(false);
  targetItem_->setScale(1.0);
  targetItem_->setPixmap(movingPixmap_);
  // Eye clicks and moves are paused for the run, so a gaze on a target is not taken as a click.
  emit pauseEyeClicks();
  emit pauseEyeMoves();
  raise();
  activateWindow();
  // The screen takes the keyboard so that Escape and Space reach keyPressEvent.
  grabKeyboard();
  targetArrived_ = false;
  // Must come before buildTargetOrder, because pointCount_ is read from the settings.
  readSettings();
  buildTargetOrder();
  setBlankCursor();

  device_->initializeCalibration(pointCount_);
  deleteTargets();
  targets_ = device_->getCalibrationTargets();
  targetIndex_ = 0;
  // When the device gives a different number of targets than asked for, the visit order is rebuilt
  // for the number it gave. This keeps currentTarget's indices within the targets.
  if (targets_.size() != static_cast<std::size_t>(pointCount_)) {
    qWarning() << "The device gave" << targets_.size() << "targets for" << pointCount_;
    targetOrder_ = targetVisitOrder(static_cast<int>(targets_.size()));
  }
  const SondrelCalibrationTarget* first = currentTarget();
  // No target to show: the person is told and the screen closes.
  if (first == nullptr) {
    qCritical() << "The device gave no calibration targets; the calibration screen closes.";
    emit displayMessage(
        tr("The eye tracker gave no calibration targets.\nThe calibration "
           "in use stays as it was."));
    close();
    return;
  }
  moveTargetTo(percentToPixel(first->xPercent, first->yPercent));
}

void ZuntCal::moveTargetTo(QPointF pixel) {
  const QPointF from = targetItem_->pos();
  // Depends on the distance from the current position and on the speed setting.
  const int duration = moveDurationMs(from, pixel, area_, speed_);
  moveTo_ = pixel;
  moveGroup_->stop();
  // With no duration there is no animation, and moveEnd_ starts with 0 ms. Its handler still sets
  // the position, so the target jumps there on the next pass of the event loop.
  if (duration > 0) {
    moveAnimation_->setStartValue(from);
    moveAnimation_->setEndValue(pixel);
    moveAnimation_->setDuration(duration);
    // The target reaches full size after 80% of the move.
    growAnimation_->setDuration(static_cast<int>(0.8 * duration));
    moveGroup_->start();
  }
  moveEnd_.start(std::max(duration, 0));
}

void ZuntCal::handleTargetMoveFinished() {
  targetArrived_ = true;
  targetItem_->setPixmap(arrivedPixmap_);
  // With Space to advance, or while hidden, targetArrived_ stays true, and Space starts the
  // collection later.
  if (spaceAdvance_ || !isVisible()) return;
  targetArrived_ = false;
  beginCollection();
}

void ZuntCal::beginCollection() {
  if (currentTarget() == nullptr) return;
  // Starts the clock that limits how long collectOnceShown waits for the window.
  showClock_.start();
  collectOnceShown();
}

void ZuntCal::collectOnceShown() {
  const SondrelCalibrationTarget* target = currentTarget();
  if (target == nullptr) return;
  // A window the window manager has not put on the screen yet shows the person nothing: the
  // collection waits for it (a busy machine maps a screen opened anew late), within a limit.
  const QWindow* window = windowHandle();
  // The wait ends after kShowWaitMs on the show clock; after that the collection starts whether or
  // not the window is exposed.
  if (window != nullptr && !window->isExposed() && showClock_.elapsed() < kShowWaitMs) {
    showWait_.start();
    return;
  }
  showTargetStanding();
  // The device is told first, then the rotate-and-shrink animation starts; its end timer calls the
  // collect-end handler.
  device_->calibrateTarget(target->id, targetTimeMs_);
  startCollectGroup();
}

// The device counts the target's samples from the calibrate call on: the target must stand on the
// screen by then, not only in the scene (a busy machine paints late).
void ZuntCal::showTargetStanding() {
  // repaint paints at once instead of queueing an update.
  viewport()->repaint();
  platform::qtServerRoundTrip();
}

// Marks that the next status read should advance, then polls the status.
void ZuntCal::handleTargetReadyToMove() {
  advanceAfterStatus_ = true;
  startStatusPoll();
}

// The status clock starts only when no poll is running, so restarting a running poll does not push
// back the stuck limit.
void ZuntCal::startStatusPoll() {
  if (!statusPoll_.isActive()) statusClock_.start();
  statusPoll_.start();
  // The first read happens at once instead of one interval later.
  pollStatus();
}

// Stops at the first status other than calibrating and hands it on. A target still calibrating
// after the target time plus kStatusTimeoutMs ends the run as stuck.
void ZuntCal::pollStatus() {
  const SondrelCalibrationTarget* target = currentTarget();
  if (target == nullptr) {
    statusPoll_.stop();
    return;
  }
  const int status = device_->getTargetStatus(target->id);
  if (status != Sondrel_TARGET_CALIBRATING) {
    statusPoll_.stop();
    statusRead(status);
    return;
  }
  if (statusClock_.elapsed() > targetTimeMs_ + kStatusTimeoutMs) endStuck();
}

// A step back asked for with Space becomes a repeat of the target. The status is then kept only
// when a finished collection asked for it.
void ZuntCal::statusRead(int status) {
  if (stepBackAfterStatus_) {
    stepBackAfterStatus_ = false;
    repeatTarget_ = true;
  }
  if (!advanceAfterStatus_) return;
  advanceAfterStatus_ = false;
  targetStatus_ = status;
  // A failed target shows its failed picture at once, even while the screen waits for Space.
  if (status != Sondrel_TARGET_DONE) {
    targetItem_->setPixmap(failedPixmap_);
    viewport()->update();
  }
  if (!spaceAdvance_) doAdvance();
}

// Stops polling, cancels the device's calibration, tells the person and closes.
void ZuntCal::endStuck() {
  statusPoll_.stop();
  advanceAfterStatus_ = stepBackAfterStatus_ = false;
  qCritical() << "The device kept collecting the calibration target past"
              << targetTimeMs_ + kStatusTimeoutMs << "ms; the calibration screen closes.";
  device_->cancelCalibration();
  emit displayMessage(
      tr("The eye tracker stopped answering during the calibration.\nThe "
         "calibration in use stays as it was."));
  close();
}

// A failed target shakes and is counted; each third failure in a row shows the failure view, and
// the ninth gives up. A success resets the count and repeats the target, moves to the next one, or
// checks with the device for missing targets.
void ZuntCal::doAdvance() {
  qDebug() << "void __thiscall ZuntCal::doAdvance(void)";
  const SondrelCalibrationTarget* target = currentTarget();
  if (target == nullptr) return;
  if (targetStatus_ != Sondrel_TARGET_DONE) {
    targetItem_->setPixmap(failedPixmap_);
    prepareShake(targetItem_->pos());
    startShake();
    ++failureCount_;
    // Failures 1 and 2 just shake; the shake's end timer repeats the target.
    if (failureCount_ % kFailuresPerView != 0) return;
    emit resumeEyeClicks();
    emit resumeEyeMoves();
    // The shake and its end timer are stopped, so the target is not repeated behind the failure
    // view; Continue starts the shake again.
    shakeGroup_->stop();
    shakeEnd_.stop();
    targetItem_->setPos(shakeCentre_);
    if (failureCount_ / kFailuresPerView < kViewsBeforeGivingUp) {
      showFailureView();
      return;
    }
    playSound(kBlinkCancelSound);
    close();
    // Lets the close run before the live view is asked for.
    QCoreApplication::processEvents();
    emit launchLiveView();
    return;
  }
  failureCount_ = 0;
  playSound(kDingSound);
  qDebug().noquote() << "cal target returned with a status of " << targetStatus_;
  targetItem_->setPixmap(movingPixmap_);
  // A step back keeps the index, so the same target is collected again.
  if (repeatTarget_) {
    repeatTarget_ = false;
    moveTargetTo(percentToPixel(target->xPercent, target->yPercent));
    return;
  }
  if (targetIndex_ + 1 < static_cast<int>(targetOrder_.size())) {
    ++targetIndex_;
    const SondrelCalibrationTarget* next = currentTarget();
    if (next != nullptr) moveTargetTo(percentToPixel(next->xPercent, next->yPercent));
    return;
  }
  // After the last target the device names the targets without measurements. The screen then
  // offers the way out instead of finishing.
  const std::vector<SondrelCalibrationTarget> missing = device_->getCalibrationStatus(targets_);
  if (!missing.empty()) {
    QString message = QStringLiteral("Missing measurements for: \n");
    for (const SondrelCalibrationTarget& gap : missing) {
      message += QStringLiteral("Target:") + QString::number(gap.id) + QStringLiteral("\n");
    }
    waitingForMissing_ = true;
    openWayOut(message);
    return;
  }
  qDebug() << "There are no remaining targets!";
  showFinishedDialog();
}

// Positions the shake steps around the target. Only as many steps as both lists hold get
// positions.
void ZuntCal::prepareShake(QPointF centre) {
  shakeCentre_ = centre;
  const auto steps = shakeSteps(centre);
  for (std::size_t i = 0; i < steps.size() && i < shakeAnimations_.size(); ++i) {
    shakeAnimations_[i]->setStartValue(steps[i].first);
    shakeAnimations_[i]->setEndValue(steps[i].second);
  }
}

void ZuntCal::handleTargetRepeat() {
  const SondrelCalibrationTarget* target = currentTarget();
  if (target == nullptr) return;
  targetItem_->setPixmap(movingPixmap_);
  moveTargetTo(percentToPixel(target->xPercent, target->yPercent));
}

// The cursor and eye clicks come back so the person can answer the message, and the way-out timer
// closes the screen if nothing does.
void ZuntCal::openWayOut(const QString& message) {
  restoreCursor();
  emit resumeEyeClicks();
  emit resumeEyeMoves();
  emit displayMessage(message);
  wayOutTimer_.start();
}

// ---- The failure view ----

void ZuntCal::showFailureView() {
  qDebug() << "The calibration failed" << failureCount_ << "times in a row: the failure view.";
  failureViewShown_ = true;
  restoreCursor();  // the person chooses on the view with the cursor
  if (failureView_) failureView_->show();
}

void ZuntCal::hideFailureView() {
  failureViewShown_ = false;
  if (failureView_ && failureView_->isVisible()) failureView_->hide();
}

// A hidden screen cannot take up the run again: it closes, and the caller stops.
bool ZuntCal::leaveFailureViewForTheRun() {
  hideFailureView();
  if (!isVisible()) {
    close();
    return false;
  }
  return true;
}

void ZuntCal::doContinueCalibration() {
  qDebug() << "void __thiscall ZuntCal::doContinueCalibration(void)";
  if (!leaveFailureViewForTheRun()) return;
  emit pauseEyeClicks();
  emit pauseEyeMoves();
  // The shake starts again, and its end moves the target to the same target again.
  startShake();
}

void ZuntCal::doRestartCalibration() {
  qDebug() << "void __thiscall ZuntCal::doRestartCalibration(void)";
  if (!leaveFailureViewForTheRun()) return;
  emit pauseEyeClicks();
  emit pauseEyeMoves();
  startCalibration();
}

void ZuntCal::doLaunchLiveView() {
  qDebug() << "void __thiscall ZuntCal::doLaunchLiveView(void)";
  if (!leaveFailureViewForTheRun()) return;
  close();
  // Lets the close run before the live view is asked for.
  QCoreApplication::processEvents();
  emit launchLiveView();
}

// ---- Eye clicks, keys, mouse, hook events ----

void ZuntCal::doResumeEyeClicks() { eyeClicksEnabled_ = true; }
void ZuntCal::doPauseEyeClicks() { eyeClicksEnabled_ = false; }

// While the failure view shows, it gets every event. Otherwise every event is reported, and on the
// visible screen an open offer or trial takes completed clicks. Then a completed left click on the
// screen, or any completed action with eye clicks on, closes it.
void ZuntCal::handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                         Hakmar_Action action, Hakmar_Source source) {
  // A progress of -100 counts as a click that has not completed; any other value counts as
  // completed.
  const bool completed = progress != -100;
  if (failureViewShown_) {
    if (failureView_) {
      failureView_->handleHook(pos, progress, eventType, keyCode, action, source, Hakmar_Flags{});
    } else if (action != HAKMAR_NO_ACTION && completed && progress >= 0) {
      doContinueCalibration();  // no device thread, no view: a click goes on
    }
    return;
  }
  // Sent even while the screen is hidden.
  emit hookAction(action);
  if (!isVisible()) return;
  if (offerState_ != OfferState::NoOffer) {
    // Only a dwell or click on one of the offer's buttons, or on the trial's target, answers
    // them; elsewhere it does nothing.
    if (action != HAKMAR_NO_ACTION && completed &&
        (source == HAKMAR_SOURCE_MOUSE || eyeClicksEnabled_)) {
      if (isOnTrial()) {
        answerTrialAt(pos);
      } else {
        answerOfferAt(pos);
      }
    }
    return;
  }
  // A left click on this window's screen from the mouse, or from the eye with eye clicks on, stops
  // here. Only a completed one closes the screen.
  if (action == DO_LEFT_CLICK && screenRectOf(*this).contains(pos) &&
      (source == HAKMAR_SOURCE_MOUSE || eyeClicksEnabled_)) {
    if (completed) close();
    return;
  }
  if (action == HAKMAR_NO_ACTION) return;
  // Any other action closes only when completed and with eye clicks on.
  if (completed && eyeClicksEnabled_) {
    qDebug() << "Click happened!!!";
    close();
  }
}

void ZuntCal::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (event->key() == Qt::Key_Escape) {
    qDebug() << "Exit the calibration";
    close();
    return;
  }
  // Space does nothing without the Space-to-advance setting or on a single-point calibration.
  if (event->key() != Qt::Key_Space || !spaceAdvance_ || pointCount_ <= 1) return;
  // The poll of a finished collection is still running, so its status has not arrived yet.
  if (statusPoll_.isActive() && !isCollecting()) return;  // the last status is still coming
  const SondrelCalibrationTarget* target = currentTarget();
  if (target == nullptr) return;
  if (isCollecting()) {
    // A step back is already being polled.
    if (statusPoll_.isActive()) return;
    // A target still collecting is stepped back. Once its status arrives, statusRead marks it for
    // repeating.
    if (device_->getTargetStatus(target->id) == Sondrel_TARGET_CALIBRATING) {
      stepBackAfterStatus_ = true;
      startStatusPoll();
    }
    return;
  }
  if (isMoving()) return;
  // A target that has arrived starts its collection; otherwise the status already read decides the
  // advance.
  if (targetArrived_) {
    targetArrived_ = false;
    beginCollection();
  } else {
    doAdvance();
  }
}

// A press answers the trial or the offer when one is open; any other press cancels the calibration
// and closes.
void ZuntCal::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (isOnTrial()) {
    answerTrialAt(event->globalPosition());
    return;
  }
  if (isOfferingRedo()) {
    answerOfferAt(event->globalPosition());
    return;
  }
  device_->cancelCalibration();
  close();
}

// Leaves any offer unanswered, ends the session and stops every phase. It also puts the target
// back at the centre, unturned and full size, restores the cursor and clicks, and emits
// aboutToClose().
void ZuntCal::closeEvent(QCloseEvent* event) {
  qDebug() << "virtual void __thiscall ZuntCal::closeEvent(class QCloseEvent *)";
  leaveUnanswered();
  session_.open = false;
  session_.bestRun.reset();
  removeScore();
  targetItem_->setVisible(true);
  hideFailureView();
  releaseKeyboard();
  qDebug() << "Zunt cal closing";
  restoreCursor();
  // The failure view leaves blank cursors of its own behind when it hides (one for the hide and
  // one for its Restart or Continue); as many as a run can leave are taken back.
  for (int i = 0; i < kLeftBlankCursors && QGuiApplication::overrideCursor() != nullptr &&
                  QGuiApplication::overrideCursor()->shape() == Qt::BlankCursor;
       ++i) {
    // The loop stops at the first override that is not blank, so a cursor set by something else is
    // kept.
    QGuiApplication::restoreOverrideCursor();
  }
  statusPoll_.stop();
  wayOutTimer_.stop();
  updateNoGazeTimer_.stop();
  waitingForMissing_ = false;
  advanceAfterStatus_ = stepBackAfterStatus_ = repeatTarget_ = false;
  // The target returns to the area's centre, so the next run's first move starts from there.
  stopPhases();
  deleteTargets();
  targetItem_->setPos(QRectF(area_).center());
  targetItem_->setScale(1.0);
  targetItem_->setRotation(0.0);
  // A single-point run also stops the eye data and clears its frames.
  if (pointCount_ == 1) {
    disconnect(eyeDataConnection_);
    device_->stopEyeData();
    collectedFrames_.clear();
    readSettings();
  }
  // The next run's collection ends in handleTargetReadyToMove again, whatever handler was set.
  rewireCollectGroup(&ZuntCal::handleTargetReadyToMove);
  if (spacebarClick_) emit doSetVKey(true);
  // Eye clicks and moves come back only with a calibration in force.
  if (device_->isCalibrated()) {
    emit resumeEyeClicks();
    emit resumeEyeMoves();
  }
  emit aboutToClose();
  event->accept();
}

// cursorBlank_ keeps this screen to one blank override at a time, which restoreCursor takes back.
void ZuntCal::setBlankCursor() {
  if (cursorBlank_) return;
  QGuiApplication::setOverrideCursor(Qt::BlankCursor);
  cursorBlank_ = true;
}

void ZuntCal::restoreCursor() {
  if (!cursorBlank_) return;
  QGuiApplication::restoreOverrideCursor();
  cursorBlank_ = false;
}

// Does nothing with sounds off. The effect is created at the first sound and is given its file
// again before each play.
void ZuntCal::playSound(const char* file) {
  if (!useSounds_) return;
  if (!sound_) sound_ = std::make_unique<QSoundEffect>();
  sound_->setSource(
      QUrl::fromLocalFile(programFile(QLatin1String(kSoundsFolder) + QLatin1String(file))));
  sound_->play();
}

}  // namespace ravix
