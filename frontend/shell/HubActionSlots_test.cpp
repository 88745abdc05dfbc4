// Tests of the Hub's action-queue, key and click-method slots over the real hook library
// stand-in: what the next click of each queue will be, what the profile holds afterwards, and
// which toolbar button a hot key presses.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include "Settings.h"
#include <QWidget>
#include <vector>

#include "ClickTriggerWidgets.h"
#include "HubTesting.h"
#include "ToolbarPassState.h"

namespace ravix {
namespace {

// Each test runs on a Hub whose eye tracker has started, with tracking then paused through the
// hook library. The early return skips both steps when the base setup already failed fatally.
class HubActionSlotsTest : public HubPlayingHookEventsTest {
 protected:
  void SetUp() override {
    HubPlayingHookEventsTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(hub_->eyeTrackerStarted());
    hooks().pauseEyeTracking();
  }
  // Reads the key through a new Settings object as a string, so booleans compare as "true" or
  // "false" and key codes as their digits.
  static QString profileValue(const char* key) {
    return Settings().value(QString::fromLatin1(key)).toString();
  }

};

// Only the first case ends with DO_CUSTOM_ACTION_2 next in queue 1: locked zoom plus a flushed
// queue 1. Without the flush or without the lock, the right click itself is next. Queue 2 keeps
// DO_DOUBLE_LEFT_CLICK unless it is the queue asked for. In the last case the queued triple click
// is gone and the right click is next.
TEST_F(HubActionSlotsTest, ALockedZoomIsPutBackInFrontOnlyOfAFlushedQueueOne) {
  const struct {
    const char* name;
    bool zoomLock;
    Hakmar_Action queued;  // waiting in queue 1 before the request
    int queue;
    bool twoArguments;  // the overload without the flush flag
    bool flush;
    Hakmar_Action nextInQueue1;
    Hakmar_Action nextInQueue2;
  } cases[] = {
      {"flushed queue 1 with the lock", true, HAKMAR_NO_ACTION, 1, false, true, DO_CUSTOM_ACTION_2,
       DO_DOUBLE_LEFT_CLICK},
      {"queue 1 without flush keeps no zoom", true, HAKMAR_NO_ACTION, 1, false, false,
       DO_RIGHT_CLICK, DO_DOUBLE_LEFT_CLICK},
      {"flushed queue 1 without the lock", false, HAKMAR_NO_ACTION, 1, false, true, DO_RIGHT_CLICK,
       DO_DOUBLE_LEFT_CLICK},
      {"queue 2 with flush and the lock", true, DO_TRIPLE_LEFT_CLICK, 2, false, true, DO_LEFT_CLICK,
       DO_RIGHT_CLICK},
      {"the two-argument request flushes queue 1 first", false, DO_TRIPLE_LEFT_CLICK, 1, true,
       false, DO_RIGHT_CLICK, DO_RIGHT_CLICK},
  };
  // Each case sets the lock and flushes the hook library's queues first, so no case sees another
  // case's leftover actions.
  for (const auto& c : cases) {
    hub_->lockZoomClick(c.zoomLock);
    hooks().flushQueue();
    // HAKMAR_NO_ACTION marks a case with nothing waiting before the request.
    if (c.queued != HAKMAR_NO_ACTION) {
      hooks().enqueueAction(kHakmarPrimaryQueue, c.queued, false);
    }
    if (c.twoArguments) {
      hub_->handleEnqueueAction(c.queue, DO_RIGHT_CLICK);
    } else {
      hub_->handleEnqueueAction(c.queue, DO_RIGHT_CLICK, c.flush);
    }
    EXPECT_EQ(hooks().peekNextAction(1), c.nextInQueue1) << c.name;
    EXPECT_EQ(hooks().peekNextAction(2), c.nextInQueue2) << c.name;
  }
}

// While the zoom is locked, neither the single nor the paired primary action displaces it as the
// next click of queue 1.
TEST_F(HubActionSlotsTest, ThePrimaryActionKeepsALockedZoomNextAndRestoresTheLeftClick) {
  hub_->lockZoomClick(true);
  hub_->handleSetPrimaryAction(DO_RIGHT_CLICK);
  EXPECT_EQ(hooks().peekNextAction(1), DO_CUSTOM_ACTION_2);
  hub_->handleSetPrimaryActions(DO_LEFT_DOWN, DO_LEFT_UP);
  EXPECT_EQ(hooks().peekNextAction(1), DO_CUSTOM_ACTION_2);
  hub_->lockZoomClick(false);
  EXPECT_EQ(hooks().peekNextAction(1), DO_LEFT_DOWN) << "unlocking leaves the zoom queued";
  // The simulated layout has no "Left Click" button: restoring gives the left click back.
  hub_->handleRestorePrimaryAction();
  EXPECT_EQ(hooks().peekNextAction(1), DO_LEFT_CLICK);
}

// Worked case "blink on and off from none": both flags start false, toggleBlink runs, and the
// profile holds blink true and dwell false.
TEST_F(HubActionSlotsTest, TheClickMethodIsWrittenToTheProfile) {
  // Each case starts from the setting it must change; an unknown method must leave the
  // combination blink and dwell, which no method writes.
  const struct {
    const char* name;
    void (Hub::*slot)();
    Hakmar_Event method;  // for doSwitchTo when slot is null
    bool blinkBefore;
    bool dwellBefore;
    bool blink;
    bool dwell;
  } cases[] = {
      {"blink", nullptr, HAKMAR_EVENT_BLINK, false, true, true, false},
      {"dwell", nullptr, HAKMAR_EVENT_DWELL, true, false, false, true},
      {"none", nullptr, HAKMAR_EVENT_MOVE, true, true, false, false},
      {"an unknown method", nullptr, HAKMAR_EVENT_LONG_BLINK, true, true, true, true},
      {"dwell or blink from blink", &Hub::toggleDwellOrBlink, {}, true, false, false, true},
      {"dwell or blink from dwell", &Hub::toggleDwellOrBlink, {}, false, true, true, false},
      {"blink on and off from blink", &Hub::toggleBlink, {}, true, true, false, false},
      {"blink on and off from none", &Hub::toggleBlink, {}, false, false, true, false},
  };
  const auto stored = [](const char* key) { return Settings().value(key).toBool(); };
  for (const auto& c : cases) {
    {
      Settings profile;
      profile.setValue(QStringLiteral("Blink/enable_blink_click"), c.blinkBefore);
      profile.setValue(QStringLiteral("Eye_Dwell/enable_eye_dwell_click"), c.dwellBefore);
    }
    // A null member pointer picks doSwitchTo with the case's method instead of a slot.
    if (c.slot) {
      (hub_.get()->*c.slot)();
    } else {
      hub_->doSwitchTo(c.method);
    }
    EXPECT_EQ(stored("Blink/enable_blink_click"), c.blink) << c.name;
    EXPECT_EQ(stored("Eye_Dwell/enable_eye_dwell_click"), c.dwell) << c.name;
  }
}

// With a key code, the code itself is stored, or "0" when disabled. Without one, only the spacebar
// flag is written.
TEST_F(HubActionSlotsTest, TheClickKeyIsBoundAndWrittenToTheProfile) {
  hub_->doSetVKey(true, 13);
  EXPECT_EQ(profileValue("enable_vkey_click"), QStringLiteral("13"));
  hub_->doSetVKey(false, 13);
  EXPECT_EQ(profileValue("enable_vkey_click"), QStringLiteral("0"));
  hub_->doSetVKey(true);
  EXPECT_EQ(profileValue("enable_spacebar_click"), QStringLiteral("true"));
  hub_->doSetVKey(false);
  EXPECT_EQ(profileValue("enable_spacebar_click"), QStringLiteral("false"));
}

TEST_F(HubActionSlotsTest, AHotKeyPressesTheToolbarButtonOfItsName) {
  RavixRightClickTriggerWidget rightClick(QString(), nullptr);
  RavixLeftClickTriggerWidget leftClick(QString(), nullptr);
  // The Hub finds toolbar buttons by name in this map, so these two widgets stand for the layout's
  // buttons.
  hub_->buttons.insert(QStringLiteral("Right Click"), &rightClick);
  hub_->buttons.insert(QStringLiteral("Left Click"), &leftClick);

  hub_->enqueueRightClick();
  EXPECT_EQ(rightClick.state(), 1) << "once pressed, right click is marked for the next click";
  hub_->enqueueRightClick();
  EXPECT_EQ(rightClick.state(), 2) << "pressed again, right click is locked";
  hub_->enqueueFreeDragClick();  // no such button in this layout: nothing happens

  const struct {
    int leftClickState;
    const char* autoClick;
  } writes[] = {{2, "true"}, {1, "false"}, {0, "false"}};
  // The profile's auto click is "true" only while left click is locked (state 2). Marked (1) and
  // off (0) both write "false".
  for (const auto& w : writes) {
    leftClick.setState(w.leftClickState);
    hub_->writeSettings();
    EXPECT_EQ(profileValue("enable_auto_click"), QString(w.autoClick))
        << "left click in state " << w.leftClickState;
  }
}

// A focused window that writes down the keys released on it.
class KeyReleaseRecorder : public QWidget {
 public:
  // Only the first release of a held key is kept; auto-repeat releases are skipped.
  std::vector<int> released;

 protected:
  void keyReleaseEvent(QKeyEvent* event) override {
    if (!event->isAutoRepeat()) released.push_back(event->key());
  }
};

// The releases are delivered only to the active window, hence the wait for focus before any key is
// held.
TEST_F(HubActionSlotsTest, HeldModifierKeysAreReleasedShiftBeforeCtrlOnTheDesktop) {
  KeyReleaseRecorder recorder;
  recorder.setGeometry(50, 50, 200, 150);
  recorder.show();
  recorder.activateWindow();
  ASSERT_TRUE(processEventsUntil([&] { return recorder.isActiveWindow(); }, 10'000))
      << "the recording window never got the keyboard focus";

  hub_->doCtrl(true);
  hub_->doShift(true);
  hub_->releaseModifierKeys();
  ASSERT_TRUE(processEventsUntil([&] { return recorder.released.size() >= 2; }, 10'000))
      << "the held keys were never released on the desktop";
  // A never-true predicate waits a further 200 ms, so any late extra release would also land in
  // the vector and fail the comparison.
  processEventsUntil([] { return false; }, 200);
  EXPECT_EQ(recorder.released, (std::vector<int>{Qt::Key_Shift, Qt::Key_Control}));
}

// finished counts every finishedKeyboardMacro the Hub emits.
TEST_F(HubActionSlotsTest, ReleasingTheModifiersReleasesOnlyThoseStillDown) {
  int finished = 0;
  QObject::connect(hub_.get(), &Hub::finishedKeyboardMacro, [&] { ++finished; });
  hub_->releaseModifierKeys();
  EXPECT_EQ(finished, 1) << "with nothing held the macro still reports its end";

  hub_->doCtrl(true);
  hub_->doShift(true);
  // Both keys must really be down in the hook library before the release, or the later checks
  // would prove nothing.
  ASSERT_FALSE(hooks().isCtrlUp());
  ASSERT_FALSE(hooks().isShiftUp());
  hub_->releaseModifierKeys();
  EXPECT_TRUE(hooks().isCtrlUp());
  EXPECT_TRUE(hooks().isShiftUp());
  // Alt and Win were never pressed and stay up.
  EXPECT_TRUE(hooks().isAltUp());
  EXPECT_TRUE(hooks().isWinUp());
  // The second release reports exactly one more end, for two in all.
  EXPECT_EQ(finished, 2);
}

}  // namespace
}  // namespace ravix
