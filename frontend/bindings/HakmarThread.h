// The front end's hook thread: its bridge to the input-hook library Hakmar. It loads the
// library, creates and owns the device thread, sets the action queues' defaults and the progress
// sounds, pushes the profile's input settings into the library (HookSettings), and then, on its
// own thread, waits for the library's events and passes each one on as the queued signal
// HakmarEvent (the decision for one event is HookEventFilter's). Its slots are the one door
// through which the hub, the toolbars, the settings views and the calibration screen steer the
// library: queue actions, pause eye clicks, move the mouse, press keys, zoom.
//
// One object per program pass, without a parent, made by the Hub on the GUI thread:
//   HakmarThread hooks(notices, {.partialIntegration = ...});   // loads, starts the device
//   hooks.start(QThread::TimeCriticalPriority);
//   hooks.startNoClickTimer();
//   connect(&hooks, &HakmarThread::HakmarEvent, hub, ..., Qt::QueuedConnection);
//   ...
//   disconnect the hub from it; hooks.stop(); hooks.wait();       // at exit
// The meta types of the vocabulary are registered by the constructor, so before the thread can
// start (registerHakmarMetaTypes()).
//
// A library that is missing or lacks an entry point leaves the object idle: the constructor logs
// "Failed to load Hakmar properly!", run() returns at once (after writing the profile's missing
// keys), and every slot does nothing; no entry point is ever called through a null pointer.
//
// Threads: the object belongs to the GUI thread; its slots, timer and message boxes run there.
// run() (the loop) runs on the hook thread, and with it the first readSettings() and
// startInputHooks() and the final stopAllHooks(). Both threads call into the library, which
// allows that. The flags the two threads share are atomic; the eye-tracking rectangle, the
// two-part default action and each pass of the loop are guarded by the thread mutex, the hook
// settings by their own. Nothing here shows a message box from the hook thread (UserNotices hands
// boxes to the GUI thread).
#pragma once

#include <QtGui/qwindowdefs.h>

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HakmarLoader.h"
#include "HookEventFilter.h"
#include "HookSettings.h"
#include "HotKeyResolver.h"
#include "ProgramSounds.h"
#include "Sondrel2Thread.h"
#include "UserNotices.h"
#include "hakmar/HakmarVocabulary.h"

namespace ravix {

// Registers Hakmar_Event, Hakmar_Action, Hakmar_Source and Hakmar_Flags under their names and
// VKeyCode as another name of unsigned int, for queued connections. Idempotent; GUI thread.
void registerHakmarMetaTypes();

struct HakmarThreadSetup {
  // The tracker application holds the device: the device is not opened, and the hook loop runs
  // without it (startInputHooks() answers true).
  bool partialIntegration = false;
  // The library to load; a path loads that file only (tests).
  std::string libraryName = "Hakmar.dll";
  // Handed to the device thread.
  Sondrel2ThreadSetup device;
  // The folder of the progress sounds, relative to the program's folder or absolute (tests).
  std::string soundsFolder = kSoundsFolder;
};

struct HookLoopState;

class HakmarThread : public QThread, public HookLibraryControls, public GlobalHotKeyRegistrar {
  Q_OBJECT

 public:
  // Loads and initialises the library, sets the default actions of queues 1 (DO_LEFT_CLICK) and
  // 2 (DO_DOUBLE_LEFT_CLICK), binds event 100 to queue 1, creates the device thread (which
  // starts the device) and, when the device started, hands the library the device library's
  // folder and sets the progress sounds (ProgramSounds.h, in the setup's sounds folder); a sound
  // the library cannot load is logged ("ERROR LOADING SOUNDS" and its file) and the others are
  // still set. GUI thread.
  // `notices` outlives the object.
  explicit HakmarThread(UserNotices& notices, HakmarThreadSetup setup = {},
                        QObject* parent = nullptr);
  // Stops and waits for the loop if it still runs, cleans the library up, and deletes the device
  // thread once its frame loop has ended (never while it runs).
  ~HakmarThread() override;

  bool isLibraryLoaded() const { return loaded_; }
  Sondrel2Thread* deviceThread() const { return device_.get(); }
  bool eyeTrackerStarted() const { return device_ && device_->isEyeTrackerStarted(); }

  // Starts the mouse (when on), keyboard and touch-screen (when on) hooks; restarts the device
  // when it is not started (a failed restart on a resume, firstRun false, is told to the
  // person); starts the device hook, and with an uncalibrated device pauses eye movement and
  // eye clicks, which stay paused until resumeEyeTrackingClicking() (the end of the start-up
  // guard does not resume them). True when the device runs or partial integration is on. Either
  // thread.
  bool startInputHooks(bool firstRun);
  // Stops the device hook and the input hooks, then the device thread's frame loop (waiting for
  // it until it ends, or at most `frameLoopWaitMs` when that is 0 or more) and the device. The
  // hook loop goes on. Either thread.
  void stopAllHooks(int frameLoopWaitMs = -1);

  // The last key-up flag sent for each modifier (true: released); the hub releases the ones
  // still down.
  bool isShiftUp() const { return shiftUp_; }
  bool isCtrlUp() const { return ctrlUp_; }
  bool isAltUp() const { return altUp_; }
  bool isWinUp() const { return winUp_; }

  // GlobalHotKeyRegistrar: true when the library registered the combination (also when the
  // library is not loaded); false when it refused it (in use).
  bool addGlobalHotKey(int modifiers, VKeyCode key) override;
  void removeGlobalHotKey(int modifiers, VKeyCode key) override;

  // The hook-library setting names of the time editors, in the settings window's order.
  static QStringList stallTimeSettingNames();

  // Whether the start-up no-click guard is over (eye gestures are passed on).
  bool noClickGuardOver() const { return noClickGuardOver_; }
  bool isEyeTrackingPaused() const { return paused_; }
  bool clicksOnThisProcess() const { return clicksOnThisProcess_; }

 signals:
  // One event of the library (see hakmar/HakmarVocabulary.h), from the hook thread.
  void HakmarEvent(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                   Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags);
  // A global hot key was pressed; from the hook thread.
  void hotKeyEvent(Hakmar_Flags flags, VKeyCode keyCode);
  // The event point lies inside the eye-tracking rectangle: emitted on every pass while it does.
  void togglePlayPause();
  // Queue 1 was flushed; from either thread.
  void flushed();

 public slots:
  // ---- Action queues ----
  void enqueueAction(int queueIndex, Hakmar_Action action, bool flush);
  void enqueueAction(int queueIndex, Hakmar_Action action) {
    enqueueAction(queueIndex, action, true);
  }
  void setPrimaryAction(int queueIndex, Hakmar_Action action);
  // A two-part default: `actionA` is queue 1's default; when an event reports it performed (not
  // on the front end's own windows), `actionB` is pushed into queue 1 after a flush.
  void setPrimaryActions(Hakmar_Action actionA, Hakmar_Action actionB);
  void restoreDefaultPrimaryAction(int queueIndex);
  void flushQueue();
  Hakmar_Action peekNextAction(int queueIndex);
  Hakmar_Action peekNextAction() { return peekNextAction(kHakmarPrimaryQueue); }
  void pushFrontAction(int queueIndex, Hakmar_Action action);
  void restoreLastAction(int queueIndex, Hakmar_Action* action);
  void setVKeyQueue(VKeyCode keycode, int queueIndex);
  void getNextVKey(VKeyCode* keycode, int mswait);
  QString vkeyToString(VKeyCode vkey);

  // ---- Performing ----
  void doAction(Hakmar_Action action);
  void doAction(Hakmar_Action action, QPoint pos);
  // Presses the left button at a and releases it at b. Runs on the calling thread and takes
  // 150 ms, while the gaze does not move the cursor.
  void doStraightDrag(QPoint a, QPoint b);
  void doMouseMove(QPoint pos);
  void doMouseScroll(qreal delta);
  void doMouseHScroll(qreal delta);
  void doKeyboardAction(VKeyCode keyCode, bool keyUp);
  void startZoom(QRect origin, QRect zoom, WId zoomWin);
  void endZoom();
  void setCursorHidingHook(bool on);
  void parkMouseInIdle();

  // ---- Pausing ----
  void pauseEyeTracking();
  void resumeEyeTracking();
  void pauseEyeTrackingMovement();
  void resumeEyeTrackingMovement();
  void pauseEyeTrackingClicking();
  void resumeEyeTrackingClicking();
  void pauseKeyboardClicks();
  void resumeKeyboardClicks();
  void setEyeTrackingRect(QRect rect);
  void clearEyeTrackingRect();
  // Pauses eye clicks for "Hub/eye_click_init_time" seconds (default 3.0); eye gestures are not
  // passed on meanwhile. Runs on the object's thread (queued there from another).
  void startNoClickTimer();
  void setClicksOnThisProcess(bool allowed);
  void isSharingSondrel2(bool sharing);
  void updateEyesToUse();
  void refreshSondrel2Rect();

  // ---- Sounds ----
  void enableBlinkClickSounds();
  void disableBlinkClickSounds();
  void enableDwellClickSounds();
  void disableDwellClickSounds();

  // ---- Settings (HookSettings) ----
  // Asks the device thread to reload its settings, then reads the profile into the library.
  void readSettings(bool firstRun);
  void readSettings() { readSettings(false); }
  void setSetting(QString settingName, double value);
  void getSetting(QString settingName, double& retVal);
  // The library's information about a setting; a zeroed record when the library is missing,
  // does not know the name or fails (logged "HakmarSettings_GetInfo error:").
  void getSettingInfo(QString settingName, Hakmar_Setting_Info& retVal);
  void setBlinkNormalTime(double v) { setSetting("blink_normal_time", v); }
  void getBlinkNormalTime(double& v) { getSetting("blink_normal_time", v); }
  void getBlinkNormalTimeInfo(Hakmar_Setting_Info& info) {
    getSettingInfo("blink_normal_time", info);
  }
  void setBlinkLongTime(double v) { setSetting("blink_long_time", v); }
  void getBlinkLongTime(double& v) { getSetting("blink_long_time", v); }
  void getBlinkLongTimeInfo(Hakmar_Setting_Info& info) { getSettingInfo("blink_long_time", info); }
  void setBlinkCancelTime(double v) { setSetting("blink_cancel_time", v); }
  void getBlinkCancelTime(double& v) { getSetting("blink_cancel_time", v); }
  void getBlinkCancelTimeInfo(Hakmar_Setting_Info& info) {
    getSettingInfo("blink_cancel_time", info);
  }
  void setMouseClickStallTime(double v) { setSetting("mouse_click_stall_time", v); }
  void getMouseClickStallTime(double& v) { getSetting("mouse_click_stall_time", v); }
  void getMouseClickStallTimeInfo(Hakmar_Setting_Info& info) {
    getSettingInfo("mouse_click_stall_time", info);
  }
  void setKeyboardStallTime(double v) { setSetting("keyboard_stall_time", v); }
  void getKeyboardStallTime(double& v) { getSetting("keyboard_stall_time", v); }
  void getKeyboardStallTimeInfo(Hakmar_Setting_Info& info) {
    getSettingInfo("keyboard_stall_time", info);
  }
  void setMouseMovementStallTime(double v) { setSetting("mouse_movement_stall_time", v); }
  void getMouseMovementStallTime(double& v) { getSetting("mouse_movement_stall_time", v); }
  void getMouseMovementStallTimeInfo(Hakmar_Setting_Info& info) {
    getSettingInfo("mouse_movement_stall_time", info);
  }
  void enableBlinkClick(bool enabled);
  void enableDwellClick(bool enabled);
  void enableBlinkDoubleClick(bool enabled);

  // Ends the loop after its current pass; the caller then waits for the thread. Any thread.
  void stop() { stopRequested_ = true; }

 protected:
  void run() override;
  void timerEvent(QTimerEvent* event) override;

 private:
  // HookLibraryControls, for HookSettings.
  void setMouseHook(bool on) override;
  void setTouchScreenHook(bool on) override;
  int setValue(const QByteArray& name, double value) override;
  int getValue(const QByteArray& name, double& value) override;
  void setEventQueue(int event, int queue) override;
  void setBlinkClickSounds(bool on) override;
  void setDwellClickSounds(bool on) override;
  void setDwellMovementLock(bool on) override;
  void disableExeDwell(const QByteArray& executable) override;
  void setOutputRect(int left, int top, int right, int bottom) override;
  void setEyesToUseForEvent(int eyes, int event) override;
  void setGazeBoundary(double left, double top, double right, double bottom) override;
  void setEyeClickPixelTrimming(int left, int top, int width, int height) override;
  void setUseCustomInfo(bool on) override;

  // Calls the entry point when it is bound; kEntryMissing otherwise.
  static constexpr int kEntryMissing = -1;
  template <class F, class... Args>
  int call(F* entry, Args... args) const {
    return entry != nullptr ? entry(args...) : kEntryMissing;
  }

  void setUpLibrary();
  void setProgressSounds();
  void flushPrimaryQueue();
  void killNoClickTimer();
  void pollOnce(HookLoopState& loop);
  void publishSettings();
  void refreshScreens();
  QRect screenGeometry(int screenId) const;

  UserNotices& notices_;
  HakmarThreadSetup setup_;
  HakmarLoad library_;
  const HakmarEntries& api_ = library_.entries;
  bool loaded_ = false;
  std::unique_ptr<Sondrel2Thread> device_;

  // Hook settings, used by both threads one at a time.
  mutable std::mutex settingsMutex_;
  HookSettings settings_;
  // What the loop reads of them, published after each reading.
  std::atomic<bool> mouseHookOn_{true};
  std::atomic<bool> touchHookOn_{true};
  std::atomic<bool> throttle_{true};
  std::atomic<bool> parkWhenIdle_{false};
  std::atomic<int> parkX_{-1};
  std::atomic<int> parkY_{-1};
  std::atomic<int> idleTimeMs_{750};
  std::atomic<bool> blinkSoundsOn_{false};
  std::atomic<bool> dwellSoundsOn_{false};

  // Screen geometries, taken on the GUI thread for readers on the hook thread.
  mutable std::mutex screensMutex_;
  QList<QRect> screens_;
  QRect primaryScreen_;

  // The no-click guard; its timer lives on the object's thread.
  int noClickTimer_ = -1;
  std::atomic<bool> noClickGuardOver_{true};
  // An uncalibrated device: eye clicks stay paused beyond the guard.
  std::atomic<bool> eyeClicksHeld_{false};
  // Eye movement paused by the front end (eye tracking or its movement paused, or an
  // uncalibrated device), which a straight drag's own hold leaves paused.
  std::atomic<bool> eyeMovementPaused_{false};

  // The thread mutex: the eye-tracking rectangle, the two-part default and each loop pass.
  std::mutex mutex_;
  QRect eyeTrackingRect_{0, 0, 0, 0};
  std::vector<Hakmar_Action> twoPartDefault_;
  HookEventFilter filter_;

  std::atomic<bool> shiftUp_{true};
  std::atomic<bool> ctrlUp_{true};
  std::atomic<bool> altUp_{true};
  std::atomic<bool> winUp_{true};
  std::atomic<qint16> cpuShare_{0};
  std::atomic<bool> paused_{false};
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> clicksOnThisProcess_{false};
};

// The program's one device thread (the hook thread's), or null before the hook thread made it
// and after it was deleted; and whether that device runs. Any thread.
Sondrel2Thread* deviceThread();
bool eyeTrackerStarted();

}  // namespace ravix
