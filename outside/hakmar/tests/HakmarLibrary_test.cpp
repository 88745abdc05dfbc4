// libHakmar loaded by name as the front end loads it, driven on the real X server: injected gaze
// dwells and blinks click a test window, keys and wheel turns arrive in it, hot keys that another
// client holds are in use, and the hooks tell the library's own input from another client's.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ChildExit.h"
#include "SampleTiming.h"
#include "TestWindow.h"
#include "hakmar/HakmarTesting.h"
#include "platform/Clock.h"
#include "platform/Library.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"

// Under AddressSanitizer, LeakSanitizer's own tracer thread crashes at this program's exit while
// it walks the threads' thread-local storage (the program loads the hook library and the X
// libraries it needs, and closes them again). Thread-local storage is left out of its roots here:
// a block held only from there would be reported as a leak, never hidden.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }

namespace hakmar {
namespace {

using namespace std::chrono_literals;

// The library as the front end binds it: by name, every entry point looked up.
struct Api {
  platform::Library library = platform::Library::load("Hakmar.dll");
  template <class F>
  F* get(const char* name) {
    F* f = library.function<F>(name);
    if (f == nullptr) ADD_FAILURE() << "missing entry point " << name;
    return f;
  }
  Hakmar_Initialize_t* initialize = get<Hakmar_Initialize_t>("Hakmar_Initialize");
  Hakmar_CleanUp_t* cleanUp = get<Hakmar_CleanUp_t>("Hakmar_CleanUp");
  Hakmar_Get_Event_Data_t* getEvent = get<Hakmar_Get_Event_Data_t>("Hakmar_Get_Event_Data");
  Hakmar_Queue_Action_t* setDefault = get<Hakmar_Queue_Action_t>("Hakmar_Set_Queue_Default_Action");
  Hakmar_Queue_Action_t* enqueue = get<Hakmar_Queue_Action_t>("Hakmar_Enqueue_Action");
  Hakmar_Set_Event_Queue_t* setEventQueue = get<Hakmar_Set_Event_Queue_t>("Hakmar_Set_Event_Queue");
  Hakmar_Set_VKey_Queue_t* setVKeyQueue = get<Hakmar_Set_VKey_Queue_t>("Hakmar_Set_VKey_Queue");
  Hakmar_Set_Sondrel2_OutputRect_t* setOutputRect =
      get<Hakmar_Set_Sondrel2_OutputRect_t>("Hakmar_Set_Sondrel2_OutputRect");
  Hakmar_Pause_t* pause = get<Hakmar_Pause_t>("Hakmar_Pause");
  Hakmar_Pause_t* resume = get<Hakmar_Pause_t>("Hakmar_Resume");
  Hakmar_Do_Keyboard_Action_t* doKey =
      get<Hakmar_Do_Keyboard_Action_t>("Hakmar_Do_Keyboard_Action");
  Hakmar_Do_Mouse_Move_t* doMove = get<Hakmar_Do_Mouse_Move_t>("Hakmar_Do_Mouse_Move");
  Hakmar_Do_Mouse_Scroll_t* doScroll = get<Hakmar_Do_Mouse_Scroll_t>("Hakmar_Do_Mouse_Scroll");
  Hakmar_Do_Mouse_Scroll_t* doHScroll = get<Hakmar_Do_Mouse_Scroll_t>("Hakmar_Do_Mouse_HScroll");
  Hakmar_Do_Action_t* doAction = get<Hakmar_Do_Action_t>("Hakmar_Do_Action");
  Hakmar_HotKey_t* addHotKey = get<Hakmar_HotKey_t>("Hakmar_AddGlobalHotKey");
  Hakmar_HotKey_t* removeHotKey = get<Hakmar_HotKey_t>("Hakmar_RemoveGlobalHotKey");
  Hakmar_Switch_t* startHotKeys = get<Hakmar_Switch_t>("Hakmar_Start_HotKeyPolling");
  Hakmar_Switch_t* startMouseHook = get<Hakmar_Switch_t>("Hakmar_Start_Mouse_Hook");
  Hakmar_Switch_t* startKeyboardHook = get<Hakmar_Switch_t>("Hakmar_Start_Keyboard_Hook");
  Hakmar_Switch_t* startTouchHook = get<Hakmar_Switch_t>("Hakmar_Start_TouchScreen_Hook");
  Hakmar_Set_Flag_t* setClicksOnThisProcess =
      get<Hakmar_Set_Flag_t>("Hakmar_Set_Clicks_On_This_Process");
  Hakmar_Set_Sondrel2_DLLPath_t* setDevicePath =
      get<Hakmar_Set_Sondrel2_DLLPath_t>("Hakmar_Set_Sondrel2_DLLPath");
  Hakmar_Start_Sondrel2_Hook_t* startDeviceHook =
      get<Hakmar_Start_Sondrel2_Hook_t>("Hakmar_Start_Sondrel2_Hook");
  Hakmar_Stop_Sondrel2_Hook_t* stopDeviceHook =
      get<Hakmar_Stop_Sondrel2_Hook_t>("Hakmar_Stop_Sondrel2_Hook");
  Hakmar_Start_Zoom_t* startZoom = get<Hakmar_Start_Zoom_t>("Hakmar_Start_Zoom");
  Hakmar_Switch_t* endZoom = get<Hakmar_Switch_t>("Hakmar_End_Zoom");
  Hakmar_Switch_t* updateEyesToUse = get<Hakmar_Switch_t>("Hakmar_Update_EyesToUse");
  decltype(&HakmarTest_Inject_Gaze) injectGaze =
      get<std::remove_pointer_t<decltype(&HakmarTest_Inject_Gaze)>>("HakmarTest_Inject_Gaze");
};

class HakmarLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(api.library.isLoaded()) << api.library.errorText();
    ASSERT_EQ(api.initialize(), HAKMAR_OK);
    api.setOutputRect(0, 0, 1279, 1023);
    api.setDefault(1, DO_LEFT_CLICK);
    api.setDefault(2, DO_DOUBLE_LEFT_CLICK);
  }
  void TearDown() override {
    if (api.library.isLoaded()) api.cleanUp();
  }

  // Gaze resting at a screen point for durationMs, fed as fast as the library takes it.
  void look(int xPix, int yPix, double durationMs) {
    for (double end = t + durationMs; t < end; t += kFrameMs) {
      api.injectGaze(t, xPix, yPix, true, true, true);
    }
  }
  void closeEyes(double durationMs) {
    for (double end = t + durationMs; t < end; t += kFrameMs) {
      api.injectGaze(t, 0, 0, false, false, false);
    }
  }
  std::vector<HakmarEventRecord> events(std::chrono::milliseconds within) {
    std::vector<HakmarEventRecord> result;
    const auto deadline = std::chrono::steady_clock::now() + within;
    HakmarEventRecord record;
    while (std::chrono::steady_clock::now() < deadline) {
      if (api.getEvent(&record) == HAKMAR_OK) result.push_back(record);
    }
    return result;
  }
  static bool has(const std::vector<HakmarEventRecord>& events, Hakmar_Event kind,
                  Hakmar_Action action) {
    for (const HakmarEventRecord& e : events) {
      if (e.event == kind && e.action == action) return true;
    }
    return false;
  }

  Api api;
  double t = platform::nowMs();
};

TEST(HakmarEntryPoints, EveryNameTheFrontEndLooksUpIsExported) {
  platform::Library library = platform::Library::load("Hakmar.dll");
  ASSERT_TRUE(library.isLoaded()) << library.errorText();
  for (const char* name : kHakmarEntryPointNames) {
    EXPECT_NE(library.symbol(name), nullptr) << name;
  }
  // Nothing of the code linked into the library leaks out besides the entry points.
  EXPECT_EQ(library.symbol("_ZN8platform5nowMsEv"), nullptr);
}

TEST_F(HakmarLibraryTest, ADwellOfInjectedGazeClicksTheWindowUnderIt) {
  TestWindow window(200, 150, 200, 150);
  api.setEventQueue(HAKMAR_EVENT_DWELL, 1);
  window.raise();
  look(250, 190, 1600.0);

  const auto input = window.waitForInput(2, 3s);
  ASSERT_EQ(input.size(), 2u) << "no click arrived";
  EXPECT_EQ(input[0].type, ButtonPress);
  EXPECT_EQ(input[0].detail, 1u);
  EXPECT_EQ(input[1].type, ButtonRelease);
  EXPECT_NEAR(input[0].xPix, 50, 1);
  EXPECT_NEAR(input[0].yPix, 40, 1);

  const auto reported = events(200ms);
  EXPECT_TRUE(has(reported, HAKMAR_EVENT_DWELL, DO_LEFT_CLICK));
}

TEST_F(HakmarLibraryTest, ABlinkOfTheRightLengthClicksAndATooLongOneCancels) {
  TestWindow window(420, 150, 200, 150);
  api.setEventQueue(HAKMAR_EVENT_BLINK, 1);
  struct Case {
    double closedMs;
    bool clicks;
  };
  for (const Case& c : {Case{2500.0, false}, Case{150.0, false}, Case{600.0, true}}) {
    window.raise();
    look(500, 200, 1100.0);  // a second of good tracking
    closeEyes(c.closedMs);
    look(500, 200, 100.0);
    const auto input = window.waitForInput(2, c.clicks ? 3s : 500ms);
    if (c.clicks) {
      ASSERT_EQ(input.size(), 2u) << c.closedMs << " ms blink did not click";
      EXPECT_NEAR(input[0].xPix, 80, 1);
      EXPECT_NEAR(input[0].yPix, 50, 1);
    } else {
      EXPECT_TRUE(input.empty()) << c.closedMs << " ms blink clicked";
    }
  }
}

TEST_F(HakmarLibraryTest, PausedEyeClicksStillMoveTheCursor) {
  TestWindow window(640, 150, 200, 150);
  api.setEventQueue(HAKMAR_EVENT_DWELL, 1);
  api.pause(HAKMAR_SOURCE_EYE, 1);
  window.raise();
  look(700, 200, 2000.0);
  EXPECT_TRUE(window.waitForInput(1, 500ms).empty());
  EXPECT_EQ(OtherClient().cursor(), std::make_pair(700, 200));

  api.resume(HAKMAR_SOURCE_EYE, 1);
  look(710, 210, 100.0);  // leave the spent dwell's spot by a little; a new dwell starts
  look(760, 260, 1600.0);
  EXPECT_EQ(window.waitForInput(2, 3s).size(), 2u);
}

TEST_F(HakmarLibraryTest, GesturesOnThisProcessWindowsClickOnlyWhenAllowed) {
  TestWindow window(860, 150, 200, 150, /*managed=*/true);
  window.claimForThisProcess();
  api.setEventQueue(HAKMAR_EVENT_DWELL, 1);
  window.raise();
  look(960, 200, 1600.0);
  EXPECT_TRUE(window.waitForInput(1, 500ms).empty());
  auto reported = events(100ms);
  bool flagged = false;
  for (const HakmarEventRecord& e : reported) {
    if (e.event == HAKMAR_EVENT_DWELL && e.action == DO_LEFT_CLICK && e.progress == 100.0) {
      flagged = (e.flags & HAKMAR_FLAG_ON_THIS_PROCESS) != 0;
    }
  }
  EXPECT_TRUE(flagged);

  api.setClicksOnThisProcess(true);
  window.raise();
  look(1000, 250, 1600.0);
  EXPECT_EQ(window.waitForInput(2, 3s).size(), 2u);
  api.setClicksOnThisProcess(false);
}

// While zooming, a dwell in the magnified picture clicks the matching point of the real screen,
// through the program's own overlays there: the magnified picture (the zoom window) and a dwell
// ring over the target, both shown without taking input.
TEST_F(HakmarLibraryTest, AZoomClickLandsOnTheWindowBelowTheProgramsInputlessOverlays) {
  TestWindow target(300, 600, 200, 150);
  TestWindow zoomWindow(0, 0, 1280, 1024);
  TestWindow ring(330, 605, 40, 40);
  for (TestWindow* overlay : {&zoomWindow, &ring}) {
    overlay->claimForThisProcess();
    overlay->takeNoInput();
    overlay->raise();
  }
  api.setEventQueue(HAKMAR_EVENT_DWELL, 1);
  // Origin 100 x 75 at (300, 600), shown four times as large at (600, 300).
  const int origin[4] = {300, 600, 399, 674};
  const int zoom[4] = {600, 300, 999, 599};
  ASSERT_EQ(api.startZoom(&origin[0], &origin[1], &origin[2], &origin[3], &zoom[0], &zoom[1],
                          &zoom[2], &zoom[3], zoomWindow.id()),
            HAKMAR_OK);
  look(800, 400, 1600.0);  // (350, 625) of the real screen: (50, 25) in the target

  const auto input = target.waitForInput(2, 3s);
  api.endZoom();
  ASSERT_EQ(input.size(), 2u) << "the zoom click did not reach the window under the ring";
  EXPECT_EQ(input[0].type, ButtonPress);
  EXPECT_EQ(input[1].type, ButtonRelease);
  EXPECT_NEAR(input[0].xPix, 50, 1);
  EXPECT_NEAR(input[0].yPix, 25, 1);
  bool flagged = false;
  for (const HakmarEventRecord& e : events(200ms)) {
    if (e.event == HAKMAR_EVENT_DWELL && e.progress == 100.0) {
      flagged |= (e.flags & HAKMAR_FLAG_ON_THIS_PROCESS) != 0;
    }
  }
  EXPECT_FALSE(flagged) << "the click was reported as one on the program's own window";
}

TEST_F(HakmarLibraryTest, KeysAndWheelTurnsArriveInTheWindow) {
  TestWindow window(200, 500, 300, 200, /*managed=*/true);
  ASSERT_EQ(api.doMove(350, 600), HAKMAR_OK);
  window.raise();
  ASSERT_EQ(api.doScroll(240.0), HAKMAR_OK);    // two notches up
  ASSERT_EQ(api.doHScroll(-120.0), HAKMAR_OK);  // one notch left
  ASSERT_EQ(api.doScroll(-60.0), HAKMAR_OK);    // half a notch: kept
  ASSERT_EQ(api.doScroll(-60.0), HAKMAR_OK);    // the other half: one notch down
  auto input = window.waitForInput(8, 3s);
  std::vector<unsigned> presses;
  for (const ReceivedInput& in : input) {
    if (in.type == ButtonPress) presses.push_back(in.detail);
  }
  EXPECT_EQ(presses, (std::vector<unsigned>{4, 4, 6, 5}));

  // Other tests may take the focus for a moment; try again when they did.
  bool arrived = false;
  for (int attempt = 0; attempt < 5 && !arrived; ++attempt) {
    ASSERT_TRUE(window.focus());
    ASSERT_EQ(api.doKey('Q', false), HAKMAR_OK);
    ASSERT_EQ(api.doKey('Q', true), HAKMAR_OK);
    for (const ReceivedInput& in : window.waitForInput(2, 1s)) {
      if (in.type == KeyPress && in.keysym == XK_q) arrived = true;
    }
  }
  EXPECT_TRUE(arrived);
  EXPECT_EQ(api.doKey(0xFF, false), HAKMAR_FAILED);  // no such key
}

TEST_F(HakmarLibraryTest, AHotKeyHeldByAnotherClientIsInUse) {
  OtherClient other;
  other.grabKey(XK_F7, ControlMask | Mod1Mask);

  Hakmar_Flags ctrlAlt = Hakmar_Flags(HAKMAR_FLAG_CTRL | HAKMAR_FLAG_ALT);
  VKeyCode key = 118;  // F7
  EXPECT_EQ(api.addHotKey(&ctrlAlt, &key), HAKMAR_IN_USE);

  Hakmar_Flags ctrlShift = Hakmar_Flags(HAKMAR_FLAG_CTRL | HAKMAR_FLAG_SHIFT);
  VKeyCode f9 = 120;
  ASSERT_EQ(api.addHotKey(&ctrlShift, &f9), HAKMAR_OK);
  EXPECT_EQ(api.addHotKey(&ctrlShift, &f9), HAKMAR_IN_USE);  // twice here

  // Once registered, the combination pressed anywhere is reported, whatever Num Lock says.
  api.startHotKeys();
  other.typeChord({XK_Control_L, XK_Shift_L, XK_F9});
  const auto reported = events(500ms);
  bool seen = false;
  for (const HakmarEventRecord& e : reported) {
    if (e.event == HAKMAR_EVENT_HOT_KEY) {
      seen = true;
      EXPECT_EQ(e.vk, 120u);
      EXPECT_EQ(e.flags & HAKMAR_FLAG_MODIFIER_MASK, HAKMAR_FLAG_CTRL | HAKMAR_FLAG_SHIFT);
    }
  }
  EXPECT_TRUE(seen);

  // Released, another client can have it.
  EXPECT_EQ(api.removeHotKey(&ctrlShift, &f9), HAKMAR_OK);
  ASSERT_TRUE(other.grabKey(XK_F9, ControlMask | ShiftMask));
  EXPECT_EQ(api.addHotKey(&ctrlShift, &f9), HAKMAR_IN_USE);
}

TEST_F(HakmarLibraryTest, TheMouseHookReportsOtherClientsClicksButNotItsOwn) {
  TestWindow window(560, 500, 200, 200);
  ASSERT_EQ(api.startMouseHook(), HAKMAR_OK);
  window.raise();
  ASSERT_EQ(api.doMove(660, 600), HAKMAR_OK);
  ASSERT_EQ(api.doAction(DO_RIGHT_CLICK), HAKMAR_OK);
  EXPECT_EQ(window.waitForInput(2, 2s).size(), 2u);
  EXPECT_FALSE(has(events(300ms), HAKMAR_EVENT_MOUSE_CLICK, DO_RIGHT_CLICK));

  OtherClient().clickButton(3);
  EXPECT_TRUE(has(events(500ms), HAKMAR_EVENT_MOUSE_CLICK, DO_RIGHT_CLICK));
}

TEST_F(HakmarLibraryTest, AClickKeyClicksInsteadOfReachingTheFocusedWindow) {
  TestWindow window(800, 500, 200, 200, /*managed=*/true);
  ASSERT_EQ(api.startKeyboardHook(), HAKMAR_OK);
  ASSERT_EQ(api.setVKeyQueue(119, 1), HAKMAR_OK);  // F8 clicks
  api.enqueue(1, DO_MIDDLE_CLICK);
  ASSERT_EQ(api.doMove(900, 600), HAKMAR_OK);
  ASSERT_TRUE(window.focus());

  OtherClient().typeChord({XK_F8});

  const auto input = window.waitForInput(2, 3s);
  ASSERT_EQ(input.size(), 2u);
  EXPECT_EQ(input[0].type, ButtonPress);  // the key itself never arrives
  EXPECT_EQ(input[0].detail, 2u);
  const auto reported = events(300ms);
  EXPECT_TRUE(has(reported, HAKMAR_EVENT_KEY_UP, DO_MIDDLE_CLICK));
  api.setVKeyQueue(119, 0);
}

TEST_F(HakmarLibraryTest, TheDeviceHookMovesTheCursorWithTheDevicesGazeAndDwells) {
  platform::Library device = platform::Library::load(FAKE_DEVICE_LIBRARY);
  ASSERT_TRUE(device.isLoaded()) << device.errorText();
  auto setGaze = device.function<void(float, float, bool)>("FakeDevice_SetGaze");
  auto framesRead = device.function<int()>("FakeDevice_FramesRead");
  ASSERT_NE(setGaze, nullptr);

  EXPECT_EQ(api.setDevicePath("/nonexistent/folder"), HAKMAR_NO_DEVICE_LIBRARY);
  ASSERT_EQ(api.setDevicePath(FAKE_DEVICE_LIBRARY), HAKMAR_OK);
  EXPECT_EQ(api.updateEyesToUse(), HAKMAR_NO_DEVICE_LIBRARY);  // no device read yet

  // A quarter across, half down the 1280 x 1024 output rectangle: 320, 512.
  setGaze(25.0f, 50.0f, true);
  TestWindow window(270, 462, 100, 100);
  api.setEventQueue(HAKMAR_EVENT_DWELL, 1);
  window.raise();
  ASSERT_EQ(api.startDeviceHook(7, 0), HAKMAR_OK);
  const auto input = window.waitForInput(2, 5s);
  ASSERT_EQ(input.size(), 2u) << "the device's gaze did not dwell";
  EXPECT_NEAR(input[0].xPix, 50, 1);
  EXPECT_NEAR(input[0].yPix, 50, 1);
  EXPECT_EQ(OtherClient().cursor(), std::make_pair(320, 512));
  EXPECT_EQ(api.updateEyesToUse(), HAKMAR_OK);

  EXPECT_EQ(api.stopDeviceHook(8), HAKMAR_INVALID_ARGUMENT);  // not the device read
  ASSERT_EQ(api.stopDeviceHook(7), HAKMAR_OK);
  const int frames = framesRead();
  constexpr auto kStoppedWatch = 200ms;  // how long the stopped hook is watched for a read
  std::this_thread::sleep_for(kStoppedWatch);
  EXPECT_EQ(framesRead(), frames) << "the stopped device hook still reads frames";
}

// The library has its own copy of the platform layer's error trap; when it installed its handler
// last, the program's trap must still get the program's errors (and not Xlib's default, which
// ends the process).
TEST_F(HakmarLibraryTest, TheProgramsXErrorsReachItsTrapWhileTheLibrarysHandlerIsInstalled) {
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen());
  platform::X11ErrorTrap trap(display.native());
  // A key the library sends goes through a trap of its own, which installs its handler over
  // the program's.
  ASSERT_EQ(api.doKey(16, false), HAKMAR_OK);
  ASSERT_EQ(api.doKey(16, true), HAKMAR_OK);
  XWindowAttributes attributes;
  EXPECT_EQ(XGetWindowAttributes(display.native(), 0x1FFFFF, &attributes), 0);
  EXPECT_EQ(trap.sync(), BadWindow) << "the error of a window that does not exist";
}

TEST_F(HakmarLibraryTest, TheTouchScreenHookSaysItIsNotThere) {
  EXPECT_EQ(api.startTouchHook(), HAKMAR_NOT_SUPPORTED);
}

TEST(HakmarWithoutDisplay, InitializeFailsAndTheLoopStillWaitsQuietly) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    unsetenv("DISPLAY");
    Api api;
    int failures = 0;
    if (api.initialize() != HAKMAR_NO_DISPLAY) failures |= 1;
    HakmarEventRecord record{};
    if (api.getEvent(&record) != HAKMAR_NOTHING_NEW) failures |= 2;
    if (api.enqueue(1, DO_RIGHT_CLICK) != HAKMAR_OK) failures |= 4;
    if (api.doKey('A', false) != HAKMAR_NOT_INITIALIZED) failures |= 8;
    Hakmar_Flags none = HAKMAR_FLAG_NONE;
    VKeyCode key = 'A';
    if (api.addHotKey(&none, &key) != HAKMAR_NOT_INITIALIZED) failures |= 16;
    if (api.getEvent(nullptr) != HAKMAR_INVALID_ARGUMENT) failures |= 32;
    _exit(failures);
  }
  const std::optional<int> failures = platform::testing::childExitCode(child);
  ASSERT_TRUE(failures.has_value()) << "the child did not end within its time";
  EXPECT_EQ(*failures, 0) << "failed checks (bits): " << *failures;
}

}  // namespace
}  // namespace hakmar
