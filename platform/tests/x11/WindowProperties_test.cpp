// Window types, keeping a window on top, the process behind a window, and every window call
// on a window that has gone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "ChildExit.h"
#include "TestWindow.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/KeepAbove.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowProcess.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/WindowType.h"
#include "platform/x11/X11Display.h"

namespace platform {
namespace {

// The fixture only opens a connection, and each test fails at once without $DISPLAY.
class WindowPropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(display_.isOpen()) << "needs $DISPLAY"; }
  X11Display display_;
};

TEST_F(WindowPropertiesTest, WindowTypesAreReadFromTheirEwmhNames) {
  const struct {
    std::vector<std::string> atoms;  // empty: no _NET_WM_WINDOW_TYPE at all
    bool transient;
    WindowType expected;
  } cases[] = {
      {{}, false, WindowType::Normal},
      {{}, true, WindowType::Dialog},
      {{"_NET_WM_WINDOW_TYPE_NORMAL"}, true, WindowType::Normal},
      {{"_NET_WM_WINDOW_TYPE_DESKTOP"}, false, WindowType::Desktop},
      {{"_NET_WM_WINDOW_TYPE_DOCK"}, false, WindowType::Dock},
      {{"_NET_WM_WINDOW_TYPE_TOOLBAR"}, false, WindowType::Toolbar},
      {{"_NET_WM_WINDOW_TYPE_MENU"}, false, WindowType::Menu},
      {{"_NET_WM_WINDOW_TYPE_UTILITY"}, false, WindowType::Utility},
      {{"_NET_WM_WINDOW_TYPE_SPLASH"}, false, WindowType::Splash},
      {{"_NET_WM_WINDOW_TYPE_DIALOG"}, false, WindowType::Dialog},
      {{"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"}, false, WindowType::DropdownMenu},
      {{"_NET_WM_WINDOW_TYPE_POPUP_MENU"}, false, WindowType::PopupMenu},
      {{"_NET_WM_WINDOW_TYPE_TOOLTIP"}, false, WindowType::Tooltip},
      {{"_NET_WM_WINDOW_TYPE_NOTIFICATION"}, false, WindowType::Notification},
      {{"_NET_WM_WINDOW_TYPE_COMBO"}, false, WindowType::Combo},
      {{"_NET_WM_WINDOW_TYPE_DND"}, false, WindowType::Dnd},
      {{"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_DOCK"}, false, WindowType::Dock},
      {{"_MORVANE_UNHEARD_OF_TYPE"}, false, WindowType::Normal},
  };
  // One owner serves as the transient-for target in every transient case. A typeless transient
  // window reads as Dialog, an explicit type wins over transience, a leading unrecognised atom
  // gives way to the dock after it, and an unknown name falls back to Normal.
  x11test::TestWindow owner(display_.native());
  for (const auto& c : cases) {
    // Failures are labelled by the last atom, the one that differs across the list cases.
    const std::string label = c.atoms.empty() ? "(none)" : c.atoms.back();
    // A fresh window per case keeps properties and hints from carrying over between cases.
    x11test::TestWindow window(display_.native());
    if (!c.atoms.empty()) window.setAtoms("_NET_WM_WINDOW_TYPE", c.atoms);
    if (c.transient) XSetTransientForHint(display_.native(), window.id(), owner.id());
    EXPECT_EQ(windowTypeOf(display_, window.id()), c.expected)
        << label << (c.transient ? ", transient" : "");
  }
}

TEST_F(WindowPropertiesTest, ASetWindowTypeIsWhatTheWindowManagerReads) {
  x11test::TestWindow window(display_.native());
  ASSERT_EQ(setWindowType(display_, window.id(), WindowType::Utility), X11Result::Ok);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // The property is read back with plain Xlib, not through the code under test, so the atoms
  // stored on the server are checked directly. Up to 16 items are fetched.
  XGetWindowProperty(display_.native(), window.id(),
                     XInternAtom(display_.native(), "_NET_WM_WINDOW_TYPE", False), 0, 16, False,
                     XA_ATOM, &type, &format, &count, &after, &data);
  // Exactly one atom is expected, so setting a type replaces the list rather than adding to it.
  ASSERT_EQ(count, 1u);
  char* name = XGetAtomName(display_.native(), *reinterpret_cast<Atom*>(data));
  EXPECT_STREQ(name, "_NET_WM_WINDOW_TYPE_UTILITY");
  XFree(name);
  XFree(data);
}

TEST_F(WindowPropertiesTest, AShownWindowIsKeptOnTopByTheWindowManager) {
  x11test::TestWindow window(display_.native());
  ASSERT_TRUE(window.mapAndWait());
  // An unmarked mapped window reads as false, not as nothing.
  ASSERT_EQ(isKeptAbove(display_, window.id()), false);

  ASSERT_EQ(setKeptAbove(display_, window.id(), true), X11Result::Ok);
  // The test polls for up to five seconds because on a shown window the mark is expected to appear
  // only after the window manager acts on the request.
  EXPECT_TRUE(platform::testing::pollUntil(
      [&] { return isKeptAbove(display_, window.id()) == true; }, std::chrono::seconds(5)));
  ASSERT_EQ(setKeptAbove(display_, window.id(), false), X11Result::Ok);
  EXPECT_TRUE(platform::testing::pollUntil(
      [&] { return isKeptAbove(display_, window.id()) == false; }, std::chrono::seconds(5)));
}

// This returns the _NET_WM_STATE atoms as names, in stored order, up to 64 of them. The result is
// empty when the property is absent, because count is then zero.
std::vector<std::string> stateNames(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False,
                     XA_ATOM, &type, &format, &count, &after, &data);
  std::vector<std::string> names;
  for (unsigned long i = 0; i < count; ++i) {
    char* name = XGetAtomName(display, reinterpret_cast<Atom*>(data)[i]);
    names.emplace_back(name);
    XFree(name);
  }
  if (data != nullptr) XFree(data);
  return names;
}

// Before the window is shown, setKeptAbove edits the property itself. It appends ABOVE after the
// existing states, never adds it twice, and removing it leaves the other states in place.
TEST_F(WindowPropertiesTest, AWindowMarkedBeforeItIsShownKeepsItsOtherStatesAndStaysOnTop) {
  x11test::TestWindow window(display_.native());
  window.setAtoms("_NET_WM_STATE", {"_NET_WM_STATE_SKIP_TASKBAR"});

  ASSERT_EQ(setKeptAbove(display_, window.id(), true), X11Result::Ok);
  EXPECT_EQ(stateNames(display_.native(), window.id()),
            (std::vector<std::string>{"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE"}));
  ASSERT_EQ(setKeptAbove(display_, window.id(), true), X11Result::Ok);
  EXPECT_EQ(stateNames(display_.native(), window.id()).size(), 2u) << "marked only once";
  ASSERT_EQ(setKeptAbove(display_, window.id(), false), X11Result::Ok);
  EXPECT_EQ(stateNames(display_.native(), window.id()),
            (std::vector<std::string>{"_NET_WM_STATE_SKIP_TASKBAR"}));

  ASSERT_EQ(setKeptAbove(display_, window.id(), true), X11Result::Ok);
  ASSERT_TRUE(window.mapAndWait());
  // The window manager rewrites the state when it takes the window; above must survive.
  EXPECT_TRUE(platform::testing::pollUntil(
      [&] { return isKeptAbove(display_, window.id()) == true; }, std::chrono::seconds(5)))
      << ::testing::PrintToString(stateNames(display_.native(), window.id()));
}

TEST_F(WindowPropertiesTest, AWindowsProcessIsTheOneItAnnouncesOnThisHost) {
  char host[HOST_NAME_MAX + 1] = {};
  // gethostname gets one byte less than the buffer, so the zeroed last byte terminates the name
  // even if it is cut short.
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  // A pid counts only when WM_CLIENT_MACHINE is absent or names this host. A pid from another
  // host, or no pid at all, gives nothing.
  const struct {
    const char* what;
    bool withPid;
    const char* machine;  // WM_CLIENT_MACHINE, or nullptr for none
    bool expectPid;
  } cases[] = {
      {"pid without a machine", true, nullptr, true},
      {"pid on this host", true, host, true},
      {"pid on another host", true, "elsewhere.invalid", false},
      {"no pid", false, host, false},
  };
  for (const auto& c : cases) {
    x11test::TestWindow window(display_.native());
    if (c.withPid) window.setCardinal("_NET_WM_PID", static_cast<unsigned long>(getpid()));
    if (c.machine != nullptr) window.setText("WM_CLIENT_MACHINE", "STRING", c.machine);
    const auto pid = processIdOfWindow(display_, window.id());
    EXPECT_EQ(pid.has_value(), c.expectPid) << c.what;
    // The `pid` guard keeps a failed has_value expectation from going on to read an empty
    // optional.
    if (c.expectPid && pid) {
      EXPECT_EQ(*pid, getpid()) << c.what;
    }
  }
}

TEST(WindowProcessTest, AProcessThatHasEndedHasNoExecutable) {
  // The child exits at once. Once its exit code has been read it has ended, so its pid yields no
  // executable; 0 and -1 must likewise yield none.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(platform::testing::childExitCode(child), 0) << "the child did not end";
  EXPECT_EQ(executableOfProcess(child), std::nullopt);
  EXPECT_EQ(executableOfProcess(0), std::nullopt);
  EXPECT_EQ(executableOfProcess(-1), std::nullopt);
}

// A window that has been destroyed: every call answers "no such window" or nothing; none
// ends the process with an X error.
TEST_F(WindowPropertiesTest, EveryCallOnAWindowThatHasGoneFailsCleanly) {
  // A title and pid are set first, so the empty results below come from the window being gone, not
  // from missing properties.
  x11test::TestWindow window(display_.native());
  window.setText("_NET_WM_NAME", "UTF8_STRING", "soon gone");
  window.setCardinal("_NET_WM_PID", static_cast<unsigned long>(getpid()));
  // The id is copied before destroy, since the test needs the number after the window is gone.
  const WindowId gone = window.id();
  window.destroy();

  EXPECT_EQ(windowTitle(display_, gone), std::nullopt);
  EXPECT_EQ(processIdOfWindow(display_, gone), std::nullopt);
  EXPECT_EQ(windowTypeOf(display_, gone), std::nullopt);
  EXPECT_EQ(setWindowType(display_, gone, WindowType::Dock), X11Result::NoSuchWindow);
  EXPECT_EQ(isKeptAbove(display_, gone), std::nullopt);
  EXPECT_EQ(setKeptAbove(display_, gone, true), X11Result::NoSuchWindow);
  EXPECT_EQ(activateWindow(display_, gone), X11Result::NoSuchWindow);
  EXPECT_EQ(postWindowMessage(display_, gone, {0x8001, 1, 2}), X11Result::NoSuchWindow);
  // kNoWindow is answered the same way as a destroyed window.
  EXPECT_EQ(postWindowMessage(display_, kNoWindow, {0x8001, 1, 2}), X11Result::NoSuchWindow);
  // The connection is still good afterwards.
  EXPECT_TRUE(display_.screenSize().has_value());
}

}  // namespace
}  // namespace platform
