// Test fixture of the hook thread tests: the device thread's fixture (QApplication, a scratch
// folder with the data roots and the profile, the simulated device library), plus the hook
// library stand-in reached through the same library the thread loads, a recording of the
// thread's signals, gaze fed into the library as the device would feed it, and waits with
// deadlines that fail saying what they waited for.
#pragma once

#include <QObject>
#include <QPoint>
#include "Settings.h"
#include <memory>
#include <string>
#include <vector>

#include "DeviceThreadFixture.h"
#include "HakmarThread.h"
#include "hakmar/HakmarTesting.h"
#include "platform/Clock.h"

namespace ravix {

struct RecordedEvent {
  QPoint pos;
  double progress;
  int kind;
  int action;
  int source;
  int flags;
};

class HookThreadTest : public DeviceThreadTest {
 protected:
  void SetUp() override {
    DeviceThreadTest::SetUp();
    if (HasFatalFailure()) return;
    hakmar_ = platform::Library::load((binFolder() / "libHakmar.so").string());
    ASSERT_TRUE(hakmar_.isLoaded()) << hakmar_.errorText();
    // The library outlives each test in this process: start every test from its defaults.
    hak<Hakmar_Pause_t>("Hakmar_Resume")(HAKMAR_SOURCE_NONE, 0);
    hak<Hakmar_Set_Flag_t>("Hakmar_Set_Clicks_On_This_Process")(false);
    for (int queue : {kHakmarPrimaryQueue, kHakmarDoubleClickQueue}) {
      hak<Hakmar_Flush_Queue_t>("Hakmar_Flush_Queue")(queue);
    }
    // Quick gestures, and eye dwell clicks on.
    Settings profile;
    profile.setValue("Eye_Dwell/eye_dwell_time", 0.3);
    profile.setValue("Eye_Dwell/enable_eye_dwell_click", true);
    profile.setValue("Hub/eye_click_init_time", 0.2);
  }

  void TearDown() override {
    stopHooks();
    DeviceThreadTest::TearDown();
  }

  // Makes the hook thread; partial integration keeps the device closed, so only the gaze the
  // test feeds reaches the library.
  void makeHooks(bool partialIntegration = true, const std::string& library = "Hakmar.dll") {
    HakmarThreadSetup setup;
    setup.partialIntegration = partialIntegration;
    setup.libraryName = library;
    setup.device = setup_;
    setup.soundsFolder = soundsFolder_;
    hooks_ = std::make_unique<HakmarThread>(notices_, setup);
    receiver_ = std::make_unique<QObject>();
    QObject::connect(
        hooks_.get(), &HakmarThread::HakmarEvent, receiver_.get(),
        [this](QPoint pos, qreal progress, Hakmar_Event kind, VKeyCode, Hakmar_Action action,
               Hakmar_Source source, Hakmar_Flags flags) {
          events_.push_back({pos, progress, kind, action, source, flags});
        },
        Qt::QueuedConnection);
    QObject::connect(
        hooks_.get(), &HakmarThread::togglePlayPause, receiver_.get(), [this] { ++toggles_; },
        Qt::QueuedConnection);
    QObject::connect(
        hooks_.get(), &HakmarThread::hotKeyEvent, receiver_.get(),
        [this](Hakmar_Flags, VKeyCode) { ++hotKeys_; }, Qt::QueuedConnection);
    QObject::connect(
        hooks_.get(), &HakmarThread::flushed, receiver_.get(), [this] { ++flushes_; },
        Qt::QueuedConnection);
  }

  // Starts the thread as the hub does, and waits until its loop runs.
  void startHooks() {
    hooks_->start(QThread::TimeCriticalPriority);
    hooks_->startNoClickTimer();
    waitFor([] { return logLines().contains("About to Loop in HakmarThread"); }, 15000,
            "the hook loop to start");
  }

  void stopHooks() {
    if (!hooks_) return;
    hooks_->stop();
    if (!hooks_->wait(15000)) ADD_FAILURE() << "waited 15000 ms for the hook thread to end";
    receiver_.reset();
    hooks_.reset();
  }

  // The person looks at `point` for `ms`: one gaze sample every 20 ms, as the device sends them.
  void look(QPoint point, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
      hak<decltype(HakmarTest_Inject_Gaze)>("HakmarTest_Inject_Gaze")(platform::nowMs(), point.x(),
                                                                      point.y(), true, true, true);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(20);
    }
    QCoreApplication::processEvents();
  }

  // Looks at `point` until an event that `matches` arrives; fails naming `what` at the deadline.
  template <class Match>
  bool lookUntil(QPoint point, Match matches, int timeoutMs, const std::string& what) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
      look(point, 40);
      for (const RecordedEvent& event : events_) {
        if (matches(event)) return true;
      }
    }
    ADD_FAILURE() << "looked " << timeoutMs << " ms at (" << point.x() << ", " << point.y()
                  << ") waiting for " << what;
    return false;
  }

  template <class F>
  F* hak(const char* name) {
    auto* function = hakmar_.function<F>(name);
    EXPECT_NE(function, nullptr) << name;
    return function;
  }

  double librarySetting(const char* name) {
    double value = -12345;
    EXPECT_EQ(hak<HakmarSettings_GetValue_t>("HakmarSettings_GetValue")(name, &value), HAKMAR_OK)
        << name;
    return value;
  }

  platform::Library hakmar_;
  // Where the next hook thread takes its progress sounds from.
  std::string soundsFolder_ = kSoundsFolder;
  std::unique_ptr<HakmarThread> hooks_;
  std::unique_ptr<QObject> receiver_;
  std::vector<RecordedEvent> events_;
  int toggles_ = 0;
  int hotKeys_ = 0;
  int flushes_ = 0;
};

}  // namespace ravix
