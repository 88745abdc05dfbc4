// What the Hub's tests share: a fresh data folder and shared-object prefix per test, the
// application, a Hub whose tests can open a zoom and give it toolbar buttons, the hook library's
// state and no report left in it by an earlier test, a profile where only the gaze the test feeds
// clicks, and a bounded wait.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMap>
#include <QScreen>
#include "Settings.h"
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>

#include "ApplicationLoop.h"
#include "EventLoopWaits.h"
#include "Hub.h"
#include "OwnIpcPrefix.h"
#include "ProgramSettings.h"
#include "RavixWidget.h"
#include "ShellGlobals.h"
#include "ToolbarPassState.h"
#include "hakmar/Hakmar.h"
#include "hakmar/HakmarTesting.h"
#include "platform/Library.h"
#include "sondrel2/Sondrel2.h"

namespace ravix {

// How long a Hub test waits for what it started to show or happen.
inline constexpr int kWaitMs = 10'000;

// Whether the widget's window is shown and exposed on the display.
inline bool isExposed(QWidget& widget) {
  const QWindow* window = widget.window()->windowHandle();
  return widget.isVisible() && window && window->isExposed();
}

// The hook library the Hub loaded, as the tests reach it: loaded once, it stays loaded from test
// to test (in the program it is unloaded with each pass's hook thread).
inline const platform::Library& hakmarLibrary() {
  static const platform::Library hakmar = platform::Library::load("Hakmar.dll");
  return hakmar;
}

// The hook library keeps its pauses, queued one-shot actions, spent dwell and wheel
// fractions across Hakmar_CleanUp: what a test paused runs again, and what it queued or left is
// gone for the next one.
inline void resetHookLibraryForNextTest() {
  const platform::Library& hakmar = hakmarLibrary();
  if (auto* resume = hakmar.function<decltype(Hakmar_Resume)>("Hakmar_Resume")) {
    resume(static_cast<Hakmar_Source>(0), 0);
  }
  if (auto* flush = hakmar.function<Hakmar_Flush_Queue_t>("Hakmar_Flush_Queue")) {
    for (int queue = 1; queue <= kHakmarQueueCount; ++queue) flush(queue);
  }
  if (auto* forget =
          hakmar.function<decltype(HakmarTest_Forget_Gestures)>("HakmarTest_Forget_Gestures")) {
    forget();
  }
}

// Drops the reports the hook library still holds for a hook thread that is gone: input an earlier
// test made for real (a click of the X server's pointer, say) that the library heard after that
// test's hook thread had stopped reading. The next test's hook thread would otherwise take such a
// report as the person's and hand it to its Hub. Only while no Hub of this process runs: with the
// library cleaned up, its X input thread is stopped and nothing more arrives.
// The library holds at most 4096 reports; the bound keeps a test whose Hub still runs from
// draining for ever.
inline void dropReportsOfEarlierTests() {
  const platform::Library& hakmar = hakmarLibrary();
  auto* next = hakmar.function<Hakmar_Get_Event_Data_t>("Hakmar_Get_Event_Data");
  if (next == nullptr) return;
  HakmarEventRecord report{};
  for (int dropped = 0; dropped < 4096 && next(&report) == HAKMAR_OK; ++dropped) {
  }
}

// The pointer in the middle of the primary screen, as on a fresh display, not on a hot spot or
// button where an earlier test's gaze left it; false when it never got there within 10 s.
inline bool putPointerInTheMiddle() {
  const QPoint middle = QGuiApplication::primaryScreen()->geometry().center();
  QCursor::setPos(middle);
  return processEventsUntil([&] { return QCursor::pos() == middle; }, 10'000);
}

class HubTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named objects of a test's own: what an earlier test of this program left in its objects
    // (a relaunch message, say) never reaches this test's Hub.
    static int testsSoFar = 0;
    const std::string prefix =
        "ravix-hub-" + std::to_string(getpid()) + "-" + std::to_string(++testsSoFar) + "-";
    setenv("MORVANE_IPC_PREFIX", platform::testing::runPrefixFollowedBy(prefix).c_str(), 1);
    setenv("MORVANE_DATA_DIR", qPrintable(data_.path()), 1);
    // An earlier test's Hub has gone with its fixture: what its input left waiting goes too.
    dropReportsOfEarlierTests();
    application_ = std::make_unique<QApplication>(argc_, argv_);
    setSettingsPaths();
    partialIntegration = false;
    ASSERT_TRUE(putPointerInTheMiddle()) << "the pointer never came to the middle of the screen";
  }
  void TearDown() override {
    // What the test's windows left posted runs before the application goes, so the next test's
    // application animates (ApplicationLoop.h).
    finishPostedWork();
    resetHookLibraryForNextTest();
    application_.reset();
    platform::testing::restoreRunPrefix();
    unsetenv("MORVANE_DATA_DIR");
  }

  QTemporaryDir data_;
  int argc_ = 1;
  char name_[6] = "Ravix";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
};

// A Hub whose zoom the test opens and closes, and whose toolbar buttons the test provides.
class HubForTesting : public Hub {
 public:
  void setZoomActive(bool active) { zoomActive_ = active; }
  QMap<QString, RavixWidget*> buttons;

 protected:
  RavixWidget* findToolbarButton(const QString& name) const override {
    return buttons.value(name, nullptr);
  }
};

// The hook library's state flags (HAKMAR_STATE_...); 0 when it cannot be asked.
inline int hakmarState() {
  auto* state = hakmarLibrary().function<Hakmar_GetState_t>("Hakmar_GetState");
  return state != nullptr ? state() : 0;
}

// The simulated device library reads its SONDREL2_SIM_ variables when it is first used; one
// this process already uses (the hook library keeps it loaded) reads them again here, for a test
// that changes them.
inline void rereadSimulatedDeviceSettings() {
  static const platform::Library sondrel2 = platform::Library::load("Sondrel2.dll");
  if (auto* reset = sondrel2.function<decltype(SondrelSim_Reset)>("SondrelSim_Reset")) reset();
}

// True once the hook thread has read the profile and started its hooks: from then on the hook
// thread no longer writes back the click settings it read at its start.
inline bool hookLoopStarted() { return (hakmarState() & HAKMAR_STATE_DEVICE_HOOK) != 0; }

// For a Hub built next: a short dwell of the gaze clicks.
inline void setShortDwellClicks() {
  Settings profile;
  profile.setValue("Eye_Dwell/eye_dwell_time", 0.3);
  profile.setValue("Eye_Dwell/enable_eye_dwell_click", true);
  profile.setValue("Hub/eye_click_init_time", 0.2);
  profile.sync();
}

// For a Hub built next: beside a tracker application the device stays closed, so only the gaze a
// test feeds to the hook library counts, and a short dwell of it clicks.
inline void clickOnlyByFedGazeDwell() {
  partialIntegration = true;
  setShortDwellClicks();
}

// A started Hub whose hook events the test plays itself: the hook thread has read the profile
// and started its hooks, and its events no longer reach Hub::handleHook.
class HubPlayingHookEventsTest : public HubTestBase {
 protected:
  void SetUp() override {
    HubTestBase::SetUp();
    resetToolbarPassState();
    hub_ = std::make_unique<HubForTesting>();
    ASSERT_TRUE(processEventsUntil(hookLoopStarted, 10'000))
        << "the hook thread never started its hooks";
    QObject::disconnect(hub_->hookThread(), &HakmarThread::HakmarEvent, hub_.get(),
                        &Hub::handleHook);
  }
  void TearDown() override {
    hub_.reset();
    resetToolbarPassState();
    HubTestBase::TearDown();
  }
  HakmarThread& hooks() { return *hub_->hookThread(); }

  std::unique_ptr<HubForTesting> hub_;
};

}  // namespace ravix
