// The hook thread's slots: what the rest of the front end asks of the hook library.
#include <QDebug>
#include "Settings.h"
#include <QTimerEvent>

#include "HakmarThread.h"
#include "SettingsReader.h"
#include "VocabularyNames.h"

namespace ravix {

// ---- Action queues ----

void HakmarThread::flushPrimaryQueue() {
  call(api_.Hakmar_Flush_Queue, kHakmarPrimaryQueue);
  emit flushed();
}

void HakmarThread::enqueueAction(int queueIndex, Hakmar_Action action, bool flush) {
  if (flush) flushPrimaryQueue();
  call(api_.Hakmar_Enqueue_Action, queueIndex, action);
}

void HakmarThread::setPrimaryAction(int queueIndex, Hakmar_Action action) {
  flushPrimaryQueue();
  call(api_.Hakmar_Set_Queue_Default_Action, queueIndex, action);
  std::lock_guard lock(mutex_);
  twoPartDefault_.clear();
}

void HakmarThread::setPrimaryActions(Hakmar_Action actionA, Hakmar_Action actionB) {
  flushPrimaryQueue();
  {
    std::lock_guard lock(mutex_);
    twoPartDefault_ = {actionA, actionB};
  }
  call(api_.Hakmar_Set_Queue_Default_Action, kHakmarPrimaryQueue, actionA);
}

void HakmarThread::restoreDefaultPrimaryAction(int queueIndex) {
  {
    std::lock_guard lock(mutex_);
    twoPartDefault_.clear();
  }
  flushPrimaryQueue();
  flushPrimaryQueue();
  call(api_.Hakmar_Set_Queue_Default_Action, queueIndex, DO_LEFT_CLICK);
}

void HakmarThread::flushQueue() { flushPrimaryQueue(); }

Hakmar_Action HakmarThread::peekNextAction(int queueIndex) {
  Hakmar_Action action = Hakmar_Action(queueIndex);
  call(api_.Hakmar_Peek_Front_Action, queueIndex, &action);
  return action;
}

void HakmarThread::pushFrontAction(int queueIndex, Hakmar_Action action) {
  call(api_.Hakmar_Push_Front_Action, queueIndex, action);
}

void HakmarThread::restoreLastAction(int queueIndex, Hakmar_Action* action) {
  call(api_.Hakmar_Restore_Last_Action, queueIndex, action);
}

void HakmarThread::setVKeyQueue(VKeyCode keycode, int queueIndex) {
  call(api_.Hakmar_Set_VKey_Queue, keycode, queueIndex);
}

void HakmarThread::getNextVKey(VKeyCode* keycode, int mswait) {
  call(api_.Hakmar_Get_Next_VKey, keycode, mswait);
  if (keycode != nullptr) qDebug() << "Read this vkey: " << vkeyToString(*keycode);
}

QString HakmarThread::vkeyToString(VKeyCode vkey) { return ::vkeyToString(vkey); }

bool HakmarThread::addGlobalHotKey(int modifiers, VKeyCode key) {
  if (api_.Hakmar_AddGlobalHotKey == nullptr) return true;
  Hakmar_Flags flags = Hakmar_Flags(modifiers);
  return api_.Hakmar_AddGlobalHotKey(&flags, &key) == HAKMAR_OK;
}

void HakmarThread::removeGlobalHotKey(int modifiers, VKeyCode key) {
  if (api_.Hakmar_RemoveGlobalHotKey == nullptr) return;
  Hakmar_Flags flags = Hakmar_Flags(modifiers);
  api_.Hakmar_RemoveGlobalHotKey(&flags, &key);
}

// ---- Performing ----

void HakmarThread::doAction(Hakmar_Action action) { call(api_.Hakmar_Do_Action, action); }

void HakmarThread::doAction(Hakmar_Action action, QPoint pos) {
  call(api_.Hakmar_Do_Mouse_Move, double(pos.x()), double(pos.y()));
  call(api_.Hakmar_Do_Action, action);
}

void HakmarThread::doStraightDrag(QPoint a, QPoint b) {
  // The person's gaze rests at the end point while the drag runs, and the library moves the
  // cursor with the gaze: eye movement is held for the drag, so that the press comes where the
  // drag put the cursor. A pause that was there before stays.
  const bool holdMovement = !eyeMovementPaused_;
  if (holdMovement) call(api_.Hakmar_Pause, HAKMAR_SOURCE_EYE, 2);
  call(api_.Hakmar_Do_Mouse_Move, double(a.x()), double(a.y()));
  msleep(50);
  call(api_.Hakmar_Do_Action, DO_LEFT_DOWN);
  msleep(50);
  call(api_.Hakmar_Do_Mouse_Move, double(b.x()), double(b.y()));
  msleep(50);
  call(api_.Hakmar_Do_Action, DO_LEFT_UP);
  if (holdMovement && !eyeMovementPaused_) call(api_.Hakmar_Resume, HAKMAR_SOURCE_EYE, 2);
}

// Called for every gaze event while the cursor follows the gaze onto a toolbar over the scroll
// overlay, and for every parking: an ordinary move, logged only when it fails.
void HakmarThread::doMouseMove(QPoint pos) {
  const int result = call(api_.Hakmar_Do_Mouse_Move, double(pos.x()), double(pos.y()));
  if (result != HAKMAR_OK) {
    qWarning() << "The cursor could not be moved to" << pos << "- the hook library answered"
               << result;
  }
}

void HakmarThread::doMouseScroll(qreal delta) { call(api_.Hakmar_Do_Mouse_Scroll, delta); }

void HakmarThread::doMouseHScroll(qreal delta) { call(api_.Hakmar_Do_Mouse_HScroll, delta); }

void HakmarThread::doKeyboardAction(VKeyCode keyCode, bool keyUp) {
  switch (keyCode) {
    case 16:
    case 160:
    case 161:
      shiftUp_ = keyUp;
      break;
    case 17:
    case 162:
    case 163:
      ctrlUp_ = keyUp;
      break;
    case 18:
    case 164:
    case 165:
      altUp_ = keyUp;
      break;
    case 91:
    case 92:
      winUp_ = keyUp;
      break;
    default:
      break;
  }
  call(api_.Hakmar_Do_Keyboard_Action, keyCode, keyUp);
}

void HakmarThread::startZoom(QRect origin, QRect zoom, WId zoomWin) {
  if (api_.Hakmar_Start_Zoom == nullptr) {
    qDebug() << "START ZOOM IS NULL";
    return;
  }
  const int edges[8] = {origin.left(), origin.top(), origin.right(), origin.bottom(),
                        zoom.left(),   zoom.top(),   zoom.right(),   zoom.bottom()};
  api_.Hakmar_Start_Zoom(&edges[0], &edges[1], &edges[2], &edges[3], &edges[4], &edges[5],
                         &edges[6], &edges[7], std::uintptr_t(zoomWin));
}

void HakmarThread::endZoom() { call(api_.Hakmar_End_Zoom); }

void HakmarThread::setCursorHidingHook(bool on) {
  if (on) {
    qDebug() << "Hakmar_Start_CursorHook() " << call(api_.Hakmar_Start_CursorHook);
  } else {
    qDebug() << "Hakmar_Stop_CursorHook() " << call(api_.Hakmar_Stop_CursorHook);
  }
}

void HakmarThread::parkMouseInIdle() {
  if (parkWhenIdle_) doMouseMove(QPoint(parkX_, parkY_));
}

// ---- Pausing ----

void HakmarThread::pauseEyeTracking() {
  paused_ = true;
  eyeMovementPaused_ = true;
  call(api_.Hakmar_Pause, HAKMAR_SOURCE_EYE, 0);
}

void HakmarThread::resumeEyeTracking() {
  {
    std::lock_guard lock(mutex_);
    eyeTrackingRect_ = QRect(eyeTrackingRect_.left(), eyeTrackingRect_.top(), 0, 0);
  }
  paused_ = false;
  eyeClicksHeld_ = false;
  eyeMovementPaused_ = false;
  call(api_.Hakmar_Resume, HAKMAR_SOURCE_EYE, 0);
}

void HakmarThread::pauseEyeTrackingMovement() {
  eyeMovementPaused_ = true;
  call(api_.Hakmar_Pause, HAKMAR_SOURCE_EYE, 2);
}

void HakmarThread::resumeEyeTrackingMovement() {
  eyeMovementPaused_ = false;
  call(api_.Hakmar_Resume, HAKMAR_SOURCE_EYE, 2);
}

void HakmarThread::pauseEyeTrackingClicking() {
  call(api_.Hakmar_Pause, HAKMAR_SOURCE_EYE, 1);
  // The explicit pause replaces the start-up guard; the guard ends with it, so eye gestures
  // reach the front end again once clicks are resumed.
  killNoClickTimer();
}

void HakmarThread::resumeEyeTrackingClicking() {
  eyeClicksHeld_ = false;
  call(api_.Hakmar_Resume, HAKMAR_SOURCE_EYE, 1);
}

void HakmarThread::pauseKeyboardClicks() { call(api_.Hakmar_Pause, HAKMAR_SOURCE_KEYBOARD, 1); }

void HakmarThread::resumeKeyboardClicks() { call(api_.Hakmar_Resume, HAKMAR_SOURCE_KEYBOARD, 1); }

void HakmarThread::setEyeTrackingRect(QRect rect) {
  std::lock_guard lock(mutex_);
  eyeTrackingRect_ = rect;
}

void HakmarThread::clearEyeTrackingRect() {
  std::lock_guard lock(mutex_);
  eyeTrackingRect_ = QRect(eyeTrackingRect_.left(), eyeTrackingRect_.top(), 0, 0);
}

void HakmarThread::startNoClickTimer() {
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, &HakmarThread::startNoClickTimer, Qt::QueuedConnection);
    return;
  }
  call(api_.Hakmar_Pause, HAKMAR_SOURCE_EYE, 1);
  if (noClickTimer_ != -1) killTimer(noClickTimer_);
  const double seconds = readDoubleSetting(Settings(), QStringLiteral("Hub/eye_click_init_time"));
  noClickTimer_ = startTimer(static_cast<int>(seconds * 1000));
  noClickGuardOver_ = false;
}

void HakmarThread::killNoClickTimer() {
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, &HakmarThread::killNoClickTimer, Qt::QueuedConnection);
    return;
  }
  if (noClickTimer_ == -1) return;
  killTimer(noClickTimer_);
  noClickTimer_ = -1;
  noClickGuardOver_ = true;
}

void HakmarThread::timerEvent(QTimerEvent* event) {
  if (event->timerId() != noClickTimer_) {
    QThread::timerEvent(event);
    return;
  }
  killTimer(noClickTimer_);
  noClickTimer_ = -1;
  // The guard ends before the eye clicks resume: a dwell the hook library begins at once, while
  // this thread is still inside the resume, is passed on whole. Its begin, held back by a guard
  // still on, would leave the button under it unarmed, and its click would never come.
  noClickGuardOver_ = true;
  // An uncalibrated device keeps its eye clicks paused; the guard ends all the same.
  if (!eyeClicksHeld_) call(api_.Hakmar_Resume, HAKMAR_SOURCE_EYE, 1);
}

void HakmarThread::setClicksOnThisProcess(bool allowed) {
  qDebug() << Q_FUNC_INFO << allowed;
  call(api_.Hakmar_Set_Clicks_On_This_Process, allowed);
  clicksOnThisProcess_ = allowed;
}

void HakmarThread::isSharingSondrel2(bool sharing) {
  call(api_.Hakmar_Set_IsSharingSondrel2, sharing);
}

void HakmarThread::updateEyesToUse() { call(api_.Hakmar_Update_EyesToUse); }

void HakmarThread::refreshSondrel2Rect() {
  const int screenId = readIntSetting(Settings(), QStringLiteral("ScreenId"));
  const QRect screen = screenGeometry(screenId);
  if (!screen.isValid()) return;
  call(api_.Hakmar_Set_Sondrel2_OutputRect, screen.left(), screen.top(), screen.right(),
       screen.bottom());
}

// ---- Sounds ----

namespace {
constexpr double kBlinkSoundThresholds[] = {100.0, 200.0, 300.0};
}

void HakmarThread::enableBlinkClickSounds() {
  for (double threshold : kBlinkSoundThresholds) {
    Hakmar_Event blink = HAKMAR_EVENT_BLINK;
    call(api_.Hakmar_EnableProgressSound, &blink, &threshold);
  }
  blinkSoundsOn_ = true;
  qDebug() << "Blink Sounds are enabled!";
}

void HakmarThread::disableBlinkClickSounds() {
  for (double threshold : kBlinkSoundThresholds) {
    Hakmar_Event blink = HAKMAR_EVENT_BLINK;
    call(api_.Hakmar_DisableProgressSound, &blink, &threshold);
  }
  blinkSoundsOn_ = false;
}

void HakmarThread::enableDwellClickSounds() {
  Hakmar_Event dwell = HAKMAR_EVENT_DWELL;
  double threshold = 100.0;
  call(api_.Hakmar_EnableProgressSound, &dwell, &threshold);
  dwellSoundsOn_ = true;
  qDebug() << "Dwell Sounds are enabled!";
}

void HakmarThread::disableDwellClickSounds() { setDwellClickSounds(false); }

}  // namespace ravix
