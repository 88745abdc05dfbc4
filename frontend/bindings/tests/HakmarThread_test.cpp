// The hook thread against the hook library stand-in, with gaze fed in as the device would feed
// it: a library that is missing or incomplete, the profile's settings in the library, the
// two-part default action, the start-up no-click guard, the paused tracker's resume rectangle
// beyond the screen's edge, an uncalibrated device, the progress sounds (a missing one is only
// logged), a hot key passed on once, and a straight drag while the gaze rests at its end.
#include "HakmarThread.h"

#include <QCursor>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "HookThreadFixture.h"
#include "ProgramFiles.h"
#include "ProgramSounds.h"
#include "platform/x11/SyntheticInput.h"
#include "platform/x11/X11Display.h"

namespace ravix {
namespace {

using HookThread = HookThreadTest;

bool isZeroed(const Hakmar_Setting_Info& info) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
  return std::all_of(bytes, bytes + sizeof info, [](unsigned char b) { return b == 0; });
}

// A window that records where on the screen its left button went down and came up.
class LeftButtonRecorder : public QWidget {
 public:
  std::optional<QPoint> pressedAt;
  std::optional<QPoint> releasedAt;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) pressedAt = event->globalPosition().toPoint();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) releasedAt = event->globalPosition().toPoint();
  }
};

bool isCompletedDwell(const RecordedEvent& event) {
  return event.kind == HAKMAR_EVENT_DWELL && event.progress >= 0 &&
         event.action != HAKMAR_NO_ACTION;
}

TEST_F(HookThread, AMissingOrIncompleteLibraryLeavesTheThreadIdleAndEverySlotSafe) {
  struct Case {
    const char* what;
    std::string library;
  } cases[] = {
      {"a missing library", (binFolder() / "libHakmarNowhere.so").string()},
      {"a library without Hakmar_End_Zoom", (binFolder() / "libHakmarWithoutEndZoom.so").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard lock(logMutex_);
      log_.clear();
    }
    Settings().remove("Hub/throttle");
    makeHooks(true, c.library);
    EXPECT_FALSE(hooks_->isLibraryLoaded());
    EXPECT_FALSE(logLines().filter("Failed to load Hakmar properly!").isEmpty());
    hooks_->start();
    EXPECT_TRUE(hooks_->wait(15000)) << "the idle hook thread ends by itself";
    // Nothing below may reach a null entry point.
    hooks_->enqueueAction(1, DO_RIGHT_CLICK);
    hooks_->setPrimaryActions(DO_SLD_A, DO_SLD_B);
    hooks_->restoreDefaultPrimaryAction(1);
    hooks_->startZoom(QRect(0, 0, 10, 10), QRect(20, 20, 40, 40), 0);
    hooks_->endZoom();
    hooks_->doMouseMove(QPoint(5, 5));
    hooks_->pauseEyeTrackingClicking();
    hooks_->doKeyboardAction(160, false);
    hooks_->setSetting("eye_dwell_time", 1.0);
    EXPECT_EQ(hooks_->peekNextAction(2), Hakmar_Action(2)) << "the queue number comes back";
    Hakmar_Setting_Info info;
    std::memset(&info, 0x7f, sizeof info);
    hooks_->getSettingInfo("blink_long_time", info);
    EXPECT_TRUE(isZeroed(info)) << "the information from a library that is not there";
    EXPECT_TRUE(hooks_->addGlobalHotKey(HAKMAR_FLAG_CTRL, 120));
    hooks_->startInputHooks(false);
    hooks_->stopAllHooks();
    EXPECT_TRUE(Settings().contains("Hub/throttle")) << "the profile still gets its keys";
    EXPECT_EQ(Settings().value("Eye_Dwell/eye_dwell_time").toDouble(), 1.0);
    stopHooks();
  }
}

TEST_F(HookThread, AnEmptyProfileGivesTheLibraryTheDefaultsAndGetsTheMissingKeysBack) {
  Settings().clear();
  makeHooks();
  startHooks();
  const struct {
    const char* setting;
    double value;
  } expected[] = {
      {"blink_normal_time", 0.3},
      {"blink_long_time", 1.2},
      {"blink_cancel_time", 1.2},  // without the long-blink double click: at the long time
      {"mouse_movement_stall_time", 3.0},
      {"keyboard_stall_time", 2.0},
      {"mouse_click_stall_time", 0.5},
      {"spacebar_click_stall_time", 0.4},
      {"touch_screen_stall_time", 5.0},
      {"disable_keyboard_shortcuts_stall_time", 2.0},
      {"mouse_move_ignore_distance_x", 20},
      {"mouse_move_ignore_distance_y", 20},
      {"eye_dwell_time", 1.5},
      {"eye_dwell_area_width", 3.5},
      {"eye_dwell_area_height", 6},
      {"eye_dwell_lock_movement_percent", 30},
  };
  for (const auto& e : expected) EXPECT_DOUBLE_EQ(librarySetting(e.setting), e.value) << e.setting;

  Settings profile;
  for (const char* key :
       {"Blink/blink_sounds", "Eye_Dwell/dwell_sounds", "Eye_Dwell/no_dwell_exes",
        "Blink/both_eyes_required", "gaze_boundary", "trimmed_pixels", "Hub/throttle",
        "Blink/blink_normal_time", "Blink/blink_cancel_time", "mouse_movement_stall_time",
        "Eye_Dwell/eye_dwell_time", "Blink/required_software_percent", "Blink/required_fps"}) {
    EXPECT_TRUE(profile.contains(key)) << key << " is written back";
  }
  EXPECT_EQ(profile.value("Blink/blink_cancel_time").toDouble(), 2.0)
      << "the profile keeps the person's cancel time";
  EXPECT_EQ(profile.value("Eye_Dwell/no_dwell_exes").toStringList(), QStringList{"The Grid 2.exe"});
  EXPECT_EQ(profile.value("trimmed_pixels").toRect(), QRect(-1, -1, -1, -1));

  Hakmar_Setting_Info info;
  hooks_->getSettingInfo("blink_long_time", info);
  EXPECT_EQ(info.minimum, 0.1);
  EXPECT_EQ(info.maximum, 5.0);
  EXPECT_EQ(info.step, 0.1);
  EXPECT_EQ(info.defaultValue, 1.2);
  EXPECT_STREQ(info.unit, "seconds");
  std::memset(&info, 0x7f, sizeof info);
  hooks_->getSettingInfo("no_such_setting", info);
  EXPECT_TRUE(isZeroed(info)) << "the information about a name the library does not know";
}

TEST_F(HookThread, ATwoPartDefaultPushesItsSecondHalfAfterTheFirstOnlyOffTheFrontEndsWindows) {
  makeHooks();
  startHooks();
  waitFor([this] { return hooks_->noClickGuardOver(); }, 5000, "the no-click guard to end");

  // A window of this process, where a gesture belongs to the front end's own buttons.
  QWidget ownWindow;
  ownWindow.setGeometry(700, 300, 300, 300);
  ownWindow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ownWindow, 10000)) << "the own window to show";
  const QPoint onOwnWindow = ownWindow.geometry().center();

  struct Case {
    const char* where;
    QPoint point;
    Hakmar_Action nextAfterDwell;
  } cases[] = {
      {"on the front end's own window", onOwnWindow, DO_SLD_A},
      {"on the desktop", QPoint(200, 200), DO_SLD_B},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    hooks_->setPrimaryActions(DO_SLD_A, DO_SLD_B);
    EXPECT_EQ(hooks_->peekNextAction(1), DO_SLD_A);
    look(QPoint(600, 900), 200);  // away, so that a new dwell begins at the point
    events_.clear();
    ASSERT_TRUE(lookUntil(
        c.point, [](const RecordedEvent& e) { return isCompletedDwell(e); }, 5000,
        "a completed dwell"));
    const auto dwell = std::find_if(events_.begin(), events_.end(), isCompletedDwell);
    EXPECT_EQ(dwell->action, DO_SLD_A);
    EXPECT_EQ(hooks_->peekNextAction(1), c.nextAfterDwell);
  }
}

TEST_F(HookThread, DuringTheStartUpGuardEyeGesturesAreHeldBackButTheGazeStillMoves) {
  // Long enough to hold the thread's start and the look below on a busy machine.
  Settings().setValue("Hub/eye_click_init_time", 6.0);
  makeHooks();
  startHooks();
  hooks_->setPrimaryAction(1, DO_CUSTOM_ACTION_4);  // reported only: nothing is clicked
  events_.clear();
  look(QPoint(400, 400), 700);
  EXPECT_FALSE(hooks_->noClickGuardOver()) << "the test looked within the guard";
  bool moved = false;
  for (const RecordedEvent& e : events_) {
    EXPECT_EQ(e.kind, HAKMAR_EVENT_MOVE) << "no eye gesture during the guard";
    moved = moved || (e.source == HAKMAR_SOURCE_EYE && e.pos == QPoint(400, 400));
  }
  EXPECT_TRUE(moved) << "eye movement is passed on during the guard";

  waitFor([this] { return hooks_->noClickGuardOver(); }, 15000, "the no-click guard to end");
  look(QPoint(600, 900), 200);
  EXPECT_TRUE(lookUntil(
      QPoint(400, 400), [](const RecordedEvent& e) { return isCompletedDwell(e); }, 5000,
      "a dwell click after the guard"));
}

// The person already rests their gaze on a button as the guard ends, and the device's thread
// feeds a sample in the very moment the hook library's eye clicks resume: the library begins a
// dwell there. The front end must hear that dwell from its begin, which arms the button for the
// click; a begin held back by a guard not yet over left only the dwell's progress, and a click
// that never came. The moment is made to last: the samples are fed from inside the resume, and
// the resume returns only once the hook thread has taken them.
TEST_F(HookThread, ADwellBegunAsTheStartUpGuardEndsArrivesFromItsBegin) {
  Settings().setValue("Hub/eye_click_init_time", 3.0);
  // A dwell an earlier test completed nearby would leave its box spent.
  hak<decltype(HakmarTest_Forget_Gestures)>("HakmarTest_Forget_Gestures")();
  makeHooks();
  startHooks();
  hooks_->setPrimaryAction(1, DO_CUSTOM_ACTION_4);  // reported only: nothing is clicked
  struct AtResume {
    decltype(HakmarTest_Inject_Gaze)* inject;
    decltype(HakmarTest_Waiting_Events)* waiting;
    QPoint button;
    bool done = false;
    std::string failure;
  } atResume{hak<decltype(HakmarTest_Inject_Gaze)>("HakmarTest_Inject_Gaze"),
             hak<decltype(HakmarTest_Waiting_Events)>("HakmarTest_Waiting_Events"),
             QPoint(420, 380),
             false,
             {}};
  const auto callback = [](void* user) {
    auto& at = *static_cast<AtResume*>(user);
    if (at.done) return;
    at.done = true;
    // The second sample is taken only after the hook thread has decided on the first.
    for (int sample = 0; sample < 2; ++sample) {
      at.inject(platform::nowMs(), at.button.x(), at.button.y(), true, true, true);
      QElapsedTimer taken;
      taken.start();
      while (at.waiting() > 0) {
        if (taken.elapsed() > 10000) {
          at.failure = "waited 10000 ms for the hook thread to take the sample fed at the resume";
          return;
        }
        QThread::msleep(1);
      }
    }
  };
  hak<decltype(HakmarTest_Set_Resume_Callback)>("HakmarTest_Set_Resume_Callback")(callback,
                                                                                  &atResume);
  ASSERT_FALSE(hooks_->noClickGuardOver()) << "the guard ended before the test was ready";
  const auto firstDwellEvent = [this]() -> const RecordedEvent* {
    for (const RecordedEvent& e : events_) {
      if (e.kind == HAKMAR_EVENT_DWELL && e.source == HAKMAR_SOURCE_EYE) return &e;
    }
    return nullptr;
  };
  const bool heard = lookUntil(
      atResume.button, [&](const RecordedEvent&) { return firstDwellEvent() != nullptr; }, 15000,
      "a dwell after the no-click guard");
  hak<decltype(HakmarTest_Set_Resume_Callback)>("HakmarTest_Set_Resume_Callback")(nullptr, nullptr);
  ASSERT_TRUE(atResume.done) << "the library's eye clicks never resumed";
  ASSERT_TRUE(atResume.failure.empty()) << atResume.failure;
  ASSERT_TRUE(heard);
  const RecordedEvent* first = firstDwellEvent();
  EXPECT_EQ(first->progress, kHakmarProgressNone)
      << "the first dwell after the guard arrived at " << first->progress
      << " % without its begin, which the guard held back";
  EXPECT_NE(first->action, HAKMAR_NO_ACTION) << "the dwell's begin names the click to come";
}

TEST_F(HookThread, APausedTrackerPassesOnOnlyALookIntoItsRectangleBeyondTheScreenEdge) {
  makeHooks();
  startHooks();
  QObject::connect(
      hooks_.get(), &HakmarThread::togglePlayPause, receiver_.get(),
      [this] { hooks_->resumeEyeTracking(); }, Qt::QueuedConnection);
  hooks_->pauseEyeTracking();
  const QRect beyondLeftEdge(-200, 400, 150, 200);
  hooks_->setEyeTrackingRect(beyondLeftEdge);
  look(QPoint(600, 500), 150);
  events_.clear();

  look(QPoint(600, 500), 400);
  EXPECT_TRUE(events_.empty()) << "a paused tracker passes on no look outside the rectangle";
  EXPECT_EQ(toggles_, 0);

  const QPoint centre((beyondLeftEdge.left() + beyondLeftEdge.right()) / 2,
                      (beyondLeftEdge.top() + beyondLeftEdge.bottom()) / 2);
  EXPECT_TRUE(lookUntil(
      QPoint(-120, 450), [&](const RecordedEvent& e) { return e.pos == centre; }, 5000,
      "the look beyond the edge, at the rectangle's centre"));
  waitFor([this] { return !hooks_->isEyeTrackingPaused(); }, 5000, "the tracker to resume");
  EXPECT_GE(toggles_, 1);

  EXPECT_TRUE(lookUntil(
      QPoint(600, 500), [](const RecordedEvent& e) { return e.pos == QPoint(600, 500); }, 5000,
      "the gaze on the screen once resumed"));
}

TEST_F(HookThread, AnUncalibratedDeviceStaysClickPausedAfterTheStartUpGuard) {
  const auto state = [this] { return hak<Hakmar_GetState_t>("Hakmar_GetState")(); };
  // The guard outlasts the thread's start, so the device is found uncalibrated first.
  Settings().setValue("Hub/eye_click_init_time", 4.0);
  makeHooks(false);
  ASSERT_TRUE(hooks_->eyeTrackerStarted());
  ASSERT_FALSE(hooks_->deviceThread()->isCalibrated());
  startHooks();
  waitFor([&] { return (state() & HAKMAR_STATE_DEVICE_HOOK) != 0; }, 5000,
          "the device hook to run");
  EXPECT_FALSE(hooks_->noClickGuardOver()) << "the device was found during the guard";
  waitFor([this] { return hooks_->noClickGuardOver(); }, 10000, "the no-click guard to end");
  constexpr unsigned long kAfterTheGuardMs = 100;  // how long it is watched for a resume
  QThread::msleep(kAfterTheGuardMs);
  EXPECT_TRUE(state() & HAKMAR_STATE_EYE_PAUSED)
      << "eye movement and eye clicks stay paused without a calibration";

  hooks_->resumeEyeTrackingClicking();
  hooks_->resumeEyeTrackingMovement();
  EXPECT_FALSE(state() & HAKMAR_STATE_EYE_PAUSED);
}

TEST_F(HookThread, TheProgressSoundsLoadAtAStartAndAMissingOneIsOnlyLogged) {
  // The build's sounds, and a folder that lacks the long blink's.
  QTemporaryDir partial;
  ASSERT_TRUE(partial.isValid());
  for (const char* name : kProgramSounds) {
    if (QLatin1String(name) == QLatin1String(kBlinkLongSound)) continue;
    ASSERT_TRUE(QFile::copy(programFile(QLatin1String(kSoundsFolder) + QLatin1String(name)),
                            partial.filePath(QLatin1String(name))))
        << name << " is made by the build";
  }
  const struct {
    const char* what;
    std::string folder;
    QStringList missing;
  } cases[] = {
      {"the program's sounds", kSoundsFolder, {}},
      {"a folder without the long blink's sound",
       partial.path().toStdString() + "/",
       {QLatin1String(kBlinkLongSound)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard lock(logMutex_);
      log_.clear();
    }
    soundsFolder_ = c.folder;
    makeHooks(false);
    ASSERT_TRUE(hooks_->eyeTrackerStarted()) << "the sounds are set once the device runs";
    startHooks();
    const QStringList errors = logLines().filter(QStringLiteral("ERROR LOADING SOUNDS"));
    EXPECT_EQ(errors.size(), c.missing.size()) << errors.join('\n').toStdString();
    for (const QString& name : c.missing) {
      EXPECT_EQ(errors.filter(name).size(), 1) << name.toStdString() << " is named in the log";
    }
    stopHooks();
  }
}

TEST_F(HookThread, AGlobalHotKeyIsPassedOnOnce) {
  makeHooks();
  startHooks();
  constexpr VKeyCode kF9 = 120;
  ASSERT_TRUE(hooks_->addGlobalHotKey(HAKMAR_FLAG_CTRL, kF9));
  EXPECT_FALSE(hooks_->addGlobalHotKey(HAKMAR_FLAG_CTRL, kF9)) << "a second one is in use";

  platform::X11Display display;
  platform::SyntheticInput input(display);
  ASSERT_TRUE(input.isAvailable());
  input.pressKey(162);
  input.pressKey(kF9);
  waitFor([this] { return hotKeys_ > 0; }, 5000, "the hot key");
  // While the keys are held, the hot key stays the library's last event.
  QElapsedTimer held;
  held.start();
  while (held.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  input.releaseKey(kF9);
  input.releaseKey(162);
  look(QPoint(500, 500), 300);
  EXPECT_EQ(hotKeys_, 1) << "the repeated last event does not repeat the hot key";
}

TEST_F(HookThread, AStraightDragPressesAtItsStartWhileTheGazeRestsAtItsEnd) {
  makeHooks();
  startHooks();
  waitFor([this] { return hooks_->noClickGuardOver(); }, 5000, "the no-click guard to end");
  hooks_->setPrimaryAction(1, DO_CUSTOM_ACTION_4);  // a dwell meanwhile clicks nothing
  const auto inject = hak<decltype(HakmarTest_Inject_Gaze)>("HakmarTest_Inject_Gaze");
  const QPoint start(250, 300);
  const QPoint end(700, 500);
  const QPoint later(400, 650);

  struct Case {
    const char* what;
    bool movementPausedBefore;
  } cases[] = {
      {"the gaze moving the cursor", false},
      {"eye movement paused before the drag", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LeftButtonRecorder window;
    window.setGeometry(100, 100, 800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000)) << "the window to show";
    look(end, 100);
    if (c.movementPausedBefore) hooks_->pauseEyeTrackingMovement();

    // The person looks at the end point, where the drag's second dwell was, all through the
    // drag: a sample every 5 ms, faster than any device.
    std::atomic<bool> looking{true};
    std::thread eye([&] {
      while (looking) {
        inject(platform::nowMs(), end.x(), end.y(), true, true, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    hooks_->doStraightDrag(start, end);
    looking = false;
    eye.join();
    waitFor([&] { return window.releasedAt.has_value(); }, 5000, "the drag's release");
    ASSERT_TRUE(window.pressedAt.has_value()) << "the drag's press";
    const auto text = [](QPoint p) {
      return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
    };
    EXPECT_EQ(*window.pressedAt, start) << "the press comes at the start point " << text(start)
                                        << ", not " << text(*window.pressedAt);
    EXPECT_EQ(*window.releasedAt, end) << "the release comes at the end point " << text(end)
                                       << ", not " << text(*window.releasedAt);

    // Afterwards the gaze moves the cursor as before the drag, and a pause stays.
    look(later, 200);
    EXPECT_EQ(QCursor::pos() == later, !c.movementPausedBefore)
        << "the cursor is at " << text(QCursor::pos()) << " after a look at " << text(later);
    hooks_->resumeEyeTrackingMovement();
  }
}

}  // namespace
}  // namespace ravix
