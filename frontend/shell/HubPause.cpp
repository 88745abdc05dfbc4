// The Hub's pause and resume of eye tracking, the launch of a calibration and its clean-up, and
// the front end's sleep and wake-up with the computer (or by the person's hot keys).
//
// The pause buttons always show the state the hook thread holds (isEyeTrackingPaused), whichever
// way the pause or the resume came: a button, a hot key, a gaze at the hot spot, or a wake-up.
#include <QDebug>

#include "HotSpot.h"
#include "Hub.h"
#include "PausedNotice.h"
#include "TipWidget.h"
#include "TrayMenu.h"
#include "ZuntCal.h"

namespace ravix {
namespace {

// The width of the device's images while the calibration screen needs them (none after:
// kNoImageWidth).
constexpr int kCalibrationImageWidth = 300;
// How long the front end waits for the device thread as the computer goes to sleep.
constexpr int kSleepFrameLoopWaitMs = 1000;

}  // namespace

void Hub::pauseEyeInput() {
  // While paused, the hook thread passes on only a gaze into the part of the pause button's hot
  // spot beyond the screen edge, and that gaze resumes. Without a pause button only a further
  // toggle (the hot key) resumes.
  HotSpot* spot = toolbars_ ? toolbars_->getHotSpotWithPlayPauseWidget() : nullptr;
  if (spot) hooks_->setEyeTrackingRect(spot->outsideRect());
  hooks_->pauseEyeTracking();
}

void Hub::showEyeTrackingState() {
  if (!hooks_) return;
  const bool paused = hooks_->isEyeTrackingPaused();
  if (toolbars_) toolbars_->showEyeTrackingPaused(paused);
  setTrayPicture(paused ? TrayPicture::Paused : TrayPicture::Tracking);
  if (!paused) {
    if (pausedNotice_) pausedNotice_->hide();
    return;
  }
  if (!pausedNotice_) {
    pausedNotice_ = std::make_unique<PausedNotice>(trayPicture(TrayPicture::Paused));
  }
  const HotSpot* spot = toolbars_ ? toolbars_->getHotSpotWithPlayPauseWidget() : nullptr;
  pausedNotice_->showBeside(spot ? spot->geometry() : QRect(), desktopRect_);
}

void Hub::doTogglePausePlay() {
  qDebug() << "void __thiscall Hub::doTogglePausePlay(void)";
  if (!hooks_) return;
  if (eyeTrackingPaused_) {
    hooks_->resumeEyeTracking();
  } else {
    pauseEyeInput();
    hooks_->parkMouseInIdle();
  }
  stopScrolling();
  eyeTrackingPaused_ = !eyeTrackingPaused_;
  restartForegroundCheck();
  showEyeTrackingState();
}

void Hub::resumeEyeTracking() {
  qDebug() << "void __thiscall Hub::resumeEyeTracking(void)";
  if (eyeTrackingPaused_) {
    if (toolbars_) toolbars_->togglePlayPauseButtonIcon();
    doTogglePausePlay();
  }
  stopScrolling();
}

bool Hub::calibrationScreenBusy() const {
  // The screen emits aboutToClose whenever it ends; should that ever be missed, a screen that is
  // gone (and shows no failure view) does not keep the next calibration from starting.
  return calibrationRunning_ && zuntCal_ &&
         (zuntCal_->isVisible() || zuntCal_->isFailureViewShown());
}

void Hub::doZuntCal() {
  qDebug() << "void __thiscall Hub::doZuntCal(void)";
  if (closing_) return;
  if (calibrationScreenBusy()) {
    qDebug() << "  a calibration runs already";
    return;
  }
  if (deviceThread()) deviceThread()->setLiveViewWidth(kCalibrationImageWidth);
  if (QWidget* view = liveView()) view->hide();
  hideAboutBox();
  if (tipsPanel_) tipsPanel_->hide();
  emit storeLeftClickState();
  if (toolbars_) toolbars_->hide();
  stopScrolling();
  calibrationRunning_ = true;
  emit calibrationActive(true);
  if (zuntCal_) {
    zuntCal_->show();
    zuntCal_->startCalibration();
  }
  restartForegroundCheck();
  if (toolbars_) toolbars_->doClearLocks();
  if (!zuntCal_) handleEndOfCalibration();
}

void Hub::doSingleCal() {
  qDebug() << "void __thiscall Hub::doSingleCal(void)";
  if (closing_) return;
  if (calibrationScreenBusy()) {
    qDebug() << "  a calibration runs already";
    return;
  }
  if (!deviceThread() || !deviceThread()->isCalibrated()) {
    const QString text =
        tr("Complete a full calibration \nbefore performing a calibration update.");
    handleDisplayMessage(text);
    return;
  }
  emit storeLeftClickState();
  stopScrolling();
  calibrationRunning_ = true;
  if (zuntCal_) {
    zuntCal_->show();
    zuntCal_->onePointCalibrationUpdate();
  }
  if (toolbars_) toolbars_->hide();
  restartForegroundCheck();
  if (!zuntCal_) handleEndOfCalibration();
}

void Hub::handleEndOfCalibration() {
  qDebug() << "void __thiscall Hub::handleEndOfCalibration(void)";
  calibrationRunning_ = false;
  // A live view on the screen keeps its images.
  const QWidget* view = liveView();
  if (deviceThread() && (!view || view->isHidden()))
    deviceThread()->setLiveViewWidth(kNoImageWidth);
  if (toolbars_) toolbars_->openHotSpot(0);
  emit calibrationActive(false);
  emit restoreLeftClickState();
}

void Hub::handlePowerSleep() {
  if (closing_) return;
  stopScrolling();
  qDebug() << "void __thiscall Hub::handlePowerSleep(void)";
  if (asleep_) {
    qDebug() << "  already asleep";
    return;
  }
  asleep_ = true;
  // The device hook and the input hooks stop, then the device thread (waited for at most
  // kSleepFrameLoopWaitMs, so the front end never hangs as the computer goes to sleep) and the
  // device; the hook loop goes on.
  if (hooks_) hooks_->stopAllHooks(kSleepFrameLoopWaitMs);
}

void Hub::handlePowerResume() {
  if (closing_) return;
  stopScrolling();
  qDebug() << "void __thiscall Hub::handlePowerResume(void)";
  if (!asleep_) {
    qDebug() << "  already awake";
    return;
  }
  asleep_ = false;
  if (!hooks_) return;
  hooks_->startInputHooks(false);
  // The hooks and the device start as at the program's start; a person who had paused eye
  // tracking finds it paused, with the same way back.
  if (eyeTrackingPaused_) pauseEyeInput();
  showEyeTrackingState();
}

void Hub::toggleSleepRavix() {
  qDebug() << "void __thiscall Hub::toggleSleepRavix(void)";
  if (togglingSleep_) return;
  togglingSleep_ = true;
  if (asleep_) {
    handlePowerResume();
  } else {
    handlePowerSleep();
  }
  togglingSleep_ = false;
}

void Hub::handleSystemSleep(bool suspending) {
  qDebug() << "void __thiscall Hub::handleSystemSleep(bool)" << suspending;
  if (closing_) return;
  if (suspending) {
    if (systemSleeping_) {
      qDebug() << "  already asleep";
      return;
    }
    systemSleeping_ = true;
    asleepBeforeSystemSleep_ = asleep_;
    handlePowerSleep();
    return;
  }
  if (!systemSleeping_) {
    qDebug() << "  already awake";
    return;
  }
  systemSleeping_ = false;
  if (asleepBeforeSystemSleep_) {
    qDebug() << "  put to sleep by hand before the computer slept: stays asleep";
    return;
  }
  handlePowerResume();
}

}  // namespace ravix
