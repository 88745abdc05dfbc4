// The hook thread: construction and destruction, the loop, starting and stopping the hooks, and
// the hook settings with the library controls they go through. The slots are in
// HakmarThreadSlots.cpp.
#include "HakmarThread.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaType>
#include <QScreen>
#include "Settings.h"
#include <cstring>

#include "CpuUsageSampler.h"
#include "ScreenChoice.h"

namespace ravix {
namespace {

// Backs the free functions deviceThread() and eyeTrackerStarted(): the constructor stores the
// device thread it makes, and the destructor clears it before that thread is deleted.
std::atomic<Sondrel2Thread*> currentDeviceThread{nullptr};

// How often the loop measures the process's processor share, and the share above which it
// sleeps kThrottleSleepMs each pass.
constexpr qint64 kCpuSampleIntervalMs = 3000;
// Checked at the start of each pass against the share from the previous sample; the sample is
// taken only while throttling is on.
constexpr int kThrottleSharePercent = 50;
constexpr int kThrottleSleepMs = 60;

}  // namespace

// The loop's own state, on the hook thread only.
struct HookLoopState {
  // Reused every pass; when the library reports nothing new it is refilled from the saved fields
  // below, so the filter sees the last event again.
  HakmarEventRecord record{};
  // The last new event's point, kind, source and progress, replayed on passes without a new event.
  int x = 0;
  int y = 0;
  std::int32_t kind = HAKMAR_EVENT_MOVE;
  std::int32_t source = HAKMAR_SOURCE_NONE;
  double progress = 0.0;
  // Time since the filter last asked for a restart, handed to it as msSinceLastMove.
  QElapsedTimer move;
  QElapsedTimer cpu;
  QElapsedTimer idle;  // not started until an event arrives with parking on
  // Set once the cursor has been parked, so parking happens once per idle spell; the next new
  // event clears it.
  bool parked = false;
  CpuUsageSampler sampler;
};

// Must run before any of these types crosses a queued connection; the constructor calls it before
// the thread can be started.
void registerHakmarMetaTypes() {
  qRegisterMetaType<Hakmar_Event>("Hakmar_Event");
  qRegisterMetaType<Hakmar_Action>("Hakmar_Action");
  qRegisterMetaType<Hakmar_Source>("Hakmar_Source");
  qRegisterMetaType<Hakmar_Flags>("Hakmar_Flags");
  qRegisterMetaType<VKeyCode>("VKeyCode");
}

Sondrel2Thread* deviceThread() { return currentDeviceThread.load(); }

bool eyeTrackerStarted() {
  Sondrel2Thread* device = currentDeviceThread.load();
  return device != nullptr && device->isEyeTrackerStarted();
}

HakmarThread::HakmarThread(UserNotices& notices, HakmarThreadSetup setup, QObject* parent)
    : QThread(parent), notices_(notices), setup_(std::move(setup)), settings_(*this) {
  registerHakmarMetaTypes();
  setObjectName(QStringLiteral("Hakmar_Thread"));
  qDebug() << "  Settings path" << Settings().fileName();
  // The hook flags are read before any library call, so they hold profile values even if the
  // library never loads.
  mouseHookOn_ = settings_.mouseHookOn();
  touchHookOn_ = settings_.touchHookOn();
  refreshScreens();
  // qGuiApp is null without a QGuiApplication; then screens stay empty and screenGeometry() falls
  // back to an empty primary rectangle.
  if (qGuiApp != nullptr) {
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &HakmarThread::refreshScreens);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &HakmarThread::refreshScreens);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &HakmarThread::refreshScreens);
  }

  // The flag is copied into the device setup before the device thread is built from it.
  setup_.device.partialIntegration = setup_.partialIntegration;
  device_ = std::make_unique<Sondrel2Thread>(notices_, setup_.device);
  // The device thread is made before the library, because setUpLibrary() asks it whether it
  // started and where its library lies.
  currentDeviceThread = device_.get();
  device_->setGazeOutputScreen(-1);

  library_ = loadHakmarLibrary(setup_.libraryName);
  loaded_ = library_.status == HakmarLoadStatus::Loaded;
  // Returning here skips setUpLibrary(), so no entry point is called; api_ stays all null and
  // every call() answers kEntryMissing.
  if (!loaded_) {
    qCritical() << "Failed to load Hakmar properly!"
                << QString::fromStdString(library_.missingEntry.empty()
                                              ? library_.errorText
                                              : "missing " + library_.missingEntry);
    return;
  }
  setUpLibrary();
}

void HakmarThread::setUpLibrary() {
  // A failed initialisation is only logged; the queue defaults and sounds are still set.
  if (const int result = call(api_.Hakmar_Initialize); result != HAKMAR_OK) {
    qCritical() << "Hakmar_Initialize error:" << result;
  }
  call(api_.Hakmar_Set_Queue_Default_Action, kHakmarPrimaryQueue, DO_LEFT_CLICK);
  call(api_.Hakmar_Set_Queue_Default_Action, kHakmarDoubleClickQueue, DO_DOUBLE_LEFT_CLICK);
  // Mouse-click events go to queue 1, whose default was just set to a left click.
  call(api_.Hakmar_Set_Event_Queue, HAKMAR_EVENT_MOUSE_CLICK, kHakmarPrimaryQueue);
  // Without a started device there is no library path to hand over, no progress sounds and no
  // connection to the device's signals.
  if (!device_->isEyeTrackerStarted()) return;

  // The folder of the device library, so the hook library reads gaze from the same library.
  const QByteArray folder = QFileInfo(device_->libraryPath()).absolutePath().toLocal8Bit();
  // The call sits inside the debug stream so its return code is logged.
  qDebug() << "setSondrel2 DLL output"
           << call(api_.Hakmar_Set_Sondrel2_DLLPath, folder.constData());
  setProgressSounds();
  connect(device_.get(), &Sondrel2Thread::isUsingFrameData, this, &HakmarThread::isSharingSondrel2);
  connect(device_.get(), &Sondrel2Thread::updatedEyesToUse, this, &HakmarThread::updateEyesToUse);
}

void HakmarThread::setProgressSounds() {
  struct Sound {
    Hakmar_Event event;
    double threshold;
    const char* file;
  };
  const Sound sounds[] = {
      {HAKMAR_EVENT_BLINK, 100.0, kBlinkNormalSound},
      {HAKMAR_EVENT_BLINK, 200.0, kBlinkLongSound},
      {HAKMAR_EVENT_BLINK, 300.0, kBlinkCancelSound},
      {HAKMAR_EVENT_DWELL, 100.0, kDwellClickSound},
  };
  // Each sound is copied so its event and threshold have addresses of their own; the library takes
  // both by pointer.
  for (Sound sound : sounds) {
    // The library takes a path relative to the program's folder as the program gives it.
    const std::string path = setup_.soundsFolder + sound.file;
    // A sound that fails to load is only logged; the remaining sounds are still set.
    if (call(api_.Hakmar_SetProgressSound, &sound.event, &sound.threshold, path.c_str()) ==
        HAKMAR_SOUND_NOT_LOADED) {
      qCritical() << "ERROR LOADING SOUNDS" << path.c_str();
    }
    // After the last blink sound (threshold 300) is registered, blink sounds are switched off, and
    // below dwell sounds too, so both start disabled.
    if (sound.event == HAKMAR_EVENT_BLINK && sound.threshold == 300.0) disableBlinkClickSounds();
  }
  Hakmar_Event dwell = HAKMAR_EVENT_DWELL;
  double threshold = 100.0;
  call(api_.Hakmar_DisableProgressSound, &dwell, &threshold);
  dwellSoundsOn_ = false;
}

HakmarThread::~HakmarThread() {
  // The loop is stopped first, so no pass calls the library while it is cleaned up.
  if (isRunning()) {
    stop();
    wait();
  }
  if (loaded_) call(api_.Hakmar_CleanUp);
  if (device_ && device_->isRunning()) {
    device_->stop();
    // The frame loop waits at most one frame read for the device; it is never deleted while
    // it runs.
    if (!device_->wait(500)) {
      qCritical() << "The device thread is still running; waiting for it to end.";
      while (!device_->wait(1000)) qCritical() << "  still waiting for the device thread";
    }
  }
  // Cleared before the reset, so the free functions stop handing out the thread before it is
  // deleted.
  currentDeviceThread = nullptr;
  device_.reset();
}

// ---- The loop ----

void HakmarThread::run() {
  // Settings are read even without the library, before the early return.
  readSettings(true);
  if (!loaded_) {
    qCritical() << "The hook library is not loaded: the hook thread has nothing to do.";
    return;
  }
  // The loop runs only when the device runs or partial integration is on; either way the hooks are
  // stopped at the end.
  if (startInputHooks(true)) {
    call(api_.Hakmar_Start_HotKeyPolling);
    HookLoopState loop;
    loop.move.start();
    loop.cpu.start();
    qDebug() << "About to Loop in HakmarThread";
    while (!stopRequested_) pollOnce(loop);
    call(api_.Hakmar_Stop_HotKeyPolling);
  }
  // Reached after a stop request or when startInputHooks() failed; waits for the frame loop
  // without a time limit.
  stopAllHooks();
}

void HakmarThread::pollOnce(HookLoopState& loop) {
  if (throttle_ && cpuShare_ > kThrottleSharePercent) msleep(kThrottleSleepMs);

  HakmarEventRecord& record = loop.record;
  const int result = call(api_.Hakmar_Get_Event_Data, &record);
  // HAKMAR_OK marks a new event; HAKMAR_NOTHING_NEW and any error both take the replay branch.
  const bool newEvent = result == HAKMAR_OK;
  if (newEvent) {
    loop.x = record.x;
    loop.y = record.y;
    loop.kind = record.event;
    if (loop.progress >= 0) loop.progress = record.progress;
    loop.source = record.source;
    // Each new event restarts the idle stopwatch, which also starts it the first time, and allows
    // one more parking.
    if (parkWhenIdle_) {
      loop.idle.start();
      loop.parked = false;
    }
  } else {
    // Nothing new: the last point is passed on again. A library that answers with an error
    // at once is waited for, so the loop never spins.
    if (result != HAKMAR_NOTHING_NEW) msleep(15);
    record.x = loop.x;
    record.y = loop.y;
    // A dwell stays reported as a dwell on replayed passes unless eye tracking is paused.
    if (loop.kind == HAKMAR_EVENT_DWELL && !paused_) record.event = HAKMAR_EVENT_DWELL;
    record.source = loop.source;
    record.progress = loop.progress;
    // Parks only after an eye event, once the stopwatch has run: with idleTimeMs_ 750, the first
    // pass more than 750 ms after the last new event moves the cursor to the park position, and no
    // later pass does until a new event arrives.
    if (parkWhenIdle_ && loop.source == HAKMAR_SOURCE_EYE && loop.idle.isValid() &&
        loop.idle.elapsed() > idleTimeMs_ && !loop.parked) {
      doMouseMove(QPoint(parkX_, parkY_));
      loop.parked = true;
    }
  }

  // Held for the rest of the pass, filter decision and emits included, so slots that take mutex_
  // wait for a pass to end.
  std::lock_guard lock(mutex_);
  // A snapshot of the shared flags, so the filter decides on one consistent set.
  HookFilterState state;
  state.eyeTrackingPaused = paused_;
  state.eyeTrackingRect = eyeTrackingRect_;
  state.noClickGuardOver = noClickGuardOver_;
  state.twoPartDefault = twoPartDefault_;
  state.mouseHookOn = mouseHookOn_;
  state.clicksOnThisProcess = clicksOnThisProcess_;
  state.msSinceLastMove = loop.move.elapsed();
  const HookFilterDecision decision = filter_.decide(record, state);
  if (decision.togglePlayPause) emit togglePlayPause();
  if (decision.restartMoveStopwatch) loop.move.restart();
  if (decision.pushSecondHalf) {
    // The second half of a two-part default replaces whatever queue 1 held.
    flushPrimaryQueue();
    call(api_.Hakmar_Enqueue_Action, kHakmarPrimaryQueue, decision.secondHalf);
  }
  if (decision.emitEvent) {
    emit HakmarEvent(decision.point, record.progress, Hakmar_Event(record.event), record.vk,
                     Hakmar_Action(record.action), Hakmar_Source(record.source),
                     Hakmar_Flags(record.flags));
  }
  // A hot key is passed on once, when it is new; the repeated last point never repeats it.
  if (decision.emitHotKey && newEvent) emit hotKeyEvent(Hakmar_Flags(record.flags), record.vk);
  // Samples at most every 3000 ms, and only while throttling is on.
  if (throttle_ && loop.cpu.elapsed() > kCpuSampleIntervalMs) {
    loop.cpu.restart();
    cpuShare_ = loop.sampler.sample();
  }
}

// ---- Hooks ----

bool HakmarThread::startInputHooks(bool firstRun) {
  if (mouseHookOn_) call(api_.Hakmar_Start_Mouse_Hook);
  call(api_.Hakmar_Start_Keyboard_Hook);
  // Touch and mouse hooks start only when their flags are on, and keyboard hooks always;
  // stopAllHooks() follows the same flags.
  if (touchHookOn_) call(api_.Hakmar_Start_TouchScreen_Hook);

  // Beside the tracker application the device is not ours to start.
  if (device_ && !device_->isEyeTrackerStarted() && !setup_.partialIntegration) {
    const bool ok = device_->startEyeTracker();
    qDebug() << "Restart Eye Tracker" << ok;
    // On the first run a failed start is only logged; on a resume the person is told.
    if (!ok && !firstRun) {
      // Clicks on the program's own windows are allowed around the notice and withdrawn after it.
      setClicksOnThisProcess(true);
      notices_.information(tr("Failed to resume from sleep in Sondrel2 Thread"));
      setClicksOnThisProcess(false);
    }
  }
  if (device_ && device_->isEyeTrackerStarted()) {
    qDebug() << "  Sondrel2Thread started and loaded!";
    call(api_.Hakmar_Start_Sondrel2_Hook, device_->deviceId(), 0);
    refreshSondrel2Rect();
    const bool calibrated = device_->isCalibrated();
    // Held while uncalibrated; the end of the no-click guard leaves eye clicks paused while this
    // is set.
    eyeClicksHeld_ = !calibrated;
    if (!calibrated) {
      qDebug() << "The device is not calibrated: eye movement and eye clicks stay paused.";
      eyeMovementPaused_ = true;
      call(api_.Hakmar_Pause, HAKMAR_SOURCE_EYE, 2);
      call(api_.Hakmar_Pause, HAKMAR_SOURCE_EYE, 1);
    }
  }
  // The member eyeTrackerStarted(), which asks device_ directly.
  return eyeTrackerStarted() || setup_.partialIntegration;
}

void HakmarThread::stopAllHooks(int frameLoopWaitMs) {
  // The device hook is stopped before the input hooks.
  if (device_) call(api_.Hakmar_Stop_Sondrel2_Hook, device_->deviceId());
  QThread::yieldCurrentThread();
  call(api_.Hakmar_Stop_Keyboard_Hook);
  if (mouseHookOn_) call(api_.Hakmar_Stop_Mouse_Hook);
  if (touchHookOn_) call(api_.Hakmar_Stop_TouchScreen_Hook);
  // Without a device thread only the hooks are stopped.
  if (!device_) return;
  if (device_->isRunning()) {
    device_->stop();
    // A non-negative limit waits once and goes on; a negative one waits until the frame loop ends,
    // logging every second.
    if (frameLoopWaitMs >= 0) {
      // The caller cannot wait long (the computer is going to sleep): the loop ends by itself.
      if (!device_->wait(frameLoopWaitMs)) {
        qWarning() << "  the device thread did not stop within" << frameLoopWaitMs
                   << "ms; going on without it";
      }
    } else {
      while (!device_->wait(1000)) qDebug() << "waiting for the device thread to stop";
    }
  }
  device_->stopEyeTracker();
}

// ---- Settings ----

void HakmarThread::readSettings(bool) {
  qDebug() << "HakmarThread::readSettings";
  // Asked before the settings lock is taken.
  if (device_) device_->reloadSettings();
  // Screens are read from Qt only on the object's own thread; from the hook thread the last
  // snapshot is used.
  if (QThread::currentThread() == thread()) refreshScreens();
  std::lock_guard lock(settingsMutex_);
  // HookSettings resolves screen numbers to geometries through the snapshot, under screensMutex_.
  settings_.readSettings([this](int screenId) { return screenGeometry(screenId); });
  // Published inside the settings lock, so the atomics match the reading just made.
  publishSettings();
}

// Copies what the loop reads into atomics, so a pass never takes the settings lock.
void HakmarThread::publishSettings() {
  mouseHookOn_ = settings_.mouseHookOn();
  touchHookOn_ = settings_.touchHookOn();
  throttle_ = settings_.throttle();
  parkWhenIdle_ = settings_.parkWhenIdle();
  parkX_ = settings_.parkPosition().x();
  parkY_ = settings_.parkPosition().y();
  idleTimeMs_ = settings_.idleTimeMs();
}

void HakmarThread::setSetting(QString settingName, double value) {
  // Each access to HookSettings holds settingsMutex_, so the two threads use it one at a time.
  std::lock_guard lock(settingsMutex_);
  settings_.setSetting(settingName, value);
}

void HakmarThread::getSetting(QString settingName, double& retVal) {
  std::lock_guard lock(settingsMutex_);
  settings_.getSetting(settingName, retVal);
}

void HakmarThread::getSettingInfo(QString settingName, Hakmar_Setting_Info& retVal) {
  const QByteArray name = settingName.toLocal8Bit();
  // Zeroed first, so a missing entry point, which returns kEntryMissing, also leaves a zeroed
  // record.
  std::memset(&retVal, 0, sizeof retVal);
  if (call(api_.HakmarSettings_GetInfo, name.constData(), &retVal) != HAKMAR_OK) {
    qCritical() << "HakmarSettings_GetInfo error:" << settingName;
    // Whatever a failed query left in the record means nothing.
    std::memset(&retVal, 0, sizeof retVal);
  }
}

void HakmarThread::enableBlinkClick(bool enabled) {
  std::lock_guard lock(settingsMutex_);
  settings_.enableBlinkClick(enabled);
}

void HakmarThread::enableDwellClick(bool enabled) {
  std::lock_guard lock(settingsMutex_);
  settings_.enableDwellClick(enabled);
}

void HakmarThread::enableBlinkDoubleClick(bool enabled) {
  std::lock_guard lock(settingsMutex_);
  settings_.enableBlinkDoubleClick(enabled);
}

// Kept in the settings window's order, which may differ from the order of the time setters below.
QStringList HakmarThread::stallTimeSettingNames() {
  return {"blink_normal_time",         "blink_long_time",        "eye_dwell_time",
          "mouse_movement_stall_time", "mouse_click_stall_time", "keyboard_stall_time"};
}

void HakmarThread::refreshScreens() {
  if (qGuiApp == nullptr) return;
  // Geometries are collected before locking, so no Qt call runs under screensMutex_.
  QList<QRect> geometries;
  for (QScreen* screen : QGuiApplication::screens()) geometries << screen->geometry();
  QScreen* primary = QGuiApplication::primaryScreen();
  std::lock_guard lock(screensMutex_);
  screens_ = geometries;
  primaryScreen_ = primary != nullptr ? primary->geometry() : QRect();
}

QRect HakmarThread::screenGeometry(int screenId) const {
  std::lock_guard lock(screensMutex_);
  const int chosen = clampScreenId(screenId, static_cast<int>(screens_.size()));
  // A negative index from clampScreenId falls back to the primary geometry, an empty rectangle
  // when there was no primary screen.
  return chosen >= 0 ? screens_.at(chosen) : primaryScreen_;
}

// ---- The library controls HookSettings goes through ----

void HakmarThread::setMouseHook(bool on) {
  // Both directions go through call(), so a missing library makes this do nothing.
  call(on ? api_.Hakmar_Start_Mouse_Hook : api_.Hakmar_Stop_Mouse_Hook);
}

void HakmarThread::setTouchScreenHook(bool on) {
  call(on ? api_.Hakmar_Start_TouchScreen_Hook : api_.Hakmar_Stop_TouchScreen_Hook);
}

// The library's return code is handed back to HookSettings unchanged.
int HakmarThread::setValue(const QByteArray& name, double value) {
  return call(api_.HakmarSettings_SetValue, name.constData(), value);
}

int HakmarThread::getValue(const QByteArray& name, double& value) {
  return call(api_.HakmarSettings_GetValue, name.constData(), &value);
}

void HakmarThread::setEventQueue(int event, int queue) {
  call(api_.Hakmar_Set_Event_Queue, Hakmar_Event(event), queue);
}

void HakmarThread::setBlinkClickSounds(bool on) {
  on ? enableBlinkClickSounds() : disableBlinkClickSounds();
}

// Disabling repeats setProgressSounds()'s sequence for the dwell sound at threshold 100 and
// records it as off.
void HakmarThread::setDwellClickSounds(bool on) {
  if (on) {
    enableDwellClickSounds();
    return;
  }
  Hakmar_Event dwell = HAKMAR_EVENT_DWELL;
  double threshold = 100.0;
  call(api_.Hakmar_DisableProgressSound, &dwell, &threshold);
  dwellSoundsOn_ = false;
}

void HakmarThread::setDwellMovementLock(bool on) {
  call(api_.Hakmar_Eye_Dwell_EnableMovementLock, on);
}

void HakmarThread::disableExeDwell(const QByteArray& executable) {
  call(api_.Hakmar_Disable_Exe_Dwell, executable.constData());
}

void HakmarThread::setOutputRect(int left, int top, int right, int bottom) {
  call(api_.Hakmar_Set_Sondrel2_OutputRect, left, top, right, bottom);
}

void HakmarThread::setEyesToUseForEvent(int eyes, int event) {
  call(api_.Hakmar_Set_EyesToUse_For_Event, eyes, Hakmar_Event(event));
}

void HakmarThread::setGazeBoundary(double left, double top, double right, double bottom) {
  // The library takes the four values by pointer, so the parameters' own copies are passed.
  call(api_.Hakmar_Set_GazeBoundary, &left, &top, &right, &bottom);
}

void HakmarThread::setEyeClickPixelTrimming(int left, int top, int width, int height) {
  call(api_.Hakmar_Set_EyeClickPixelTrimming, &left, &top, &width, &height);
}

void HakmarThread::setUseCustomInfo(bool on) { call(api_.Hakmar_Mouse_Hook_Set_UseCustomInfo, on); }

}  // namespace ravix
