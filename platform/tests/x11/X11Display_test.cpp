// The display connection: a program without an X server gets failures, never a crash, from
// every call; the screen size is the server's.
#include "platform/x11/X11Display.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "PrivateXServer.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/CursorVisibility.h"
#include "platform/x11/KeepAbove.h"
#include "platform/x11/ScreenSizeWatch.h"
#include "platform/x11/SyntheticInput.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowProcess.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/WindowType.h"

namespace platform {
namespace {

// Runs in a child without $DISPLAY; writes each wrong answer to stderr and exits with the
// number of them.
[[noreturn]] void checkEveryCallWithoutADisplay() {
  unsetenv("DISPLAY");
  int wrong = 0;
  auto expect = [&wrong](bool ok, const char* what) {
    if (!ok) {
      std::fprintf(stderr, "wrong answer without a display: %s\n", what);
      ++wrong;
    }
  };
  X11Display display;
  const WindowId someWindow = 0x400001;
  expect(!display.isOpen(), "isOpen");
  expect(!display.screenSize(), "screenSize");
  expect(display.atom("WM_NAME") == 0, "atom");
  expect(display.rootWindow() == 0, "rootWindow");
  expect(postWindowMessage(display, someWindow, {0x8001, 1, 2}) == X11Result::NoDisplay,
         "postWindowMessage");
  expect(findTopLevelWindowByTitle(display, "anything") == kNoWindow, "findTopLevelWindowByTitle");
  expect(topLevelWindows(display).empty(), "topLevelWindows");
  expect(!windowTitle(display, someWindow), "windowTitle");
  expect(activeWindow(display) == kNoWindow, "activeWindow");
  expect(activateWindow(display, someWindow) == X11Result::NoDisplay, "activateWindow");
  expect(!processIdOfWindow(display, someWindow), "processIdOfWindow");
  expect(!windowTypeOf(display, someWindow), "windowTypeOf");
  expect(setWindowType(display, someWindow, WindowType::Dock) == X11Result::NoDisplay,
         "setWindowType");
  expect(setKeptAbove(display, someWindow, true) == X11Result::NoDisplay, "setKeptAbove");
  expect(!isKeptAbove(display, someWindow), "isKeptAbove");

  SyntheticInput input(display);
  expect(!input.isAvailable(), "isAvailable");
  expect(input.moveCursorTo({10, 10}) == X11Result::NoDisplay, "moveCursorTo");
  expect(input.sendCursorMove({10, 10}, PixelSize{64, 48}) == X11Result::NoDisplay,
         "sendCursorMove");
  ScreenSizeWatch watch;
  expect(!watch.isOpen() && !watch.size() && watch.requestsSent() == 0, "ScreenSizeWatch");
  expect(input.pressButton(MouseButton::Left) == X11Result::NoDisplay, "pressButton");
  expect(input.releaseButton(MouseButton::Left) == X11Result::NoDisplay, "releaseButton");
  expect(input.turnWheel(WheelAxis::Vertical, 1) == X11Result::NoDisplay, "turnWheel");
  expect(input.pressKey(0x41) == X11Result::NoDisplay, "pressKey");
  expect(input.releaseKey(0x41) == X11Result::NoDisplay, "releaseKey");
  expect(!input.cursorPosition(), "cursorPosition");

  CursorVisibility cursor(display);
  expect(cursor.setHidden(true) == X11Result::NoDisplay, "setHidden");
  expect(!cursor.isHidden(), "isHidden");

  X11Display moved(std::move(display));
  expect(!moved.isOpen(), "moved-to isOpen");
  std::exit(wrong);
}

TEST(X11DisplayTest, EveryCallFailsCleanlyWithoutADisplay) {
  EXPECT_EXIT(checkEveryCallWithoutADisplay(), ::testing::ExitedWithCode(0), "");
}

TEST(X11DisplayTest, AnUnreachableDisplayIsNotOpen) {
  X11Display display(":65000");
  EXPECT_FALSE(display.isOpen());
  EXPECT_FALSE(display.screenSize());
}

TEST(X11DisplayTest, ScreenSizeIsTheServersScreen) {
  x11test::PrivateXServer server(640, 480);
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start: " << server.failure();
  X11Display display(server.name());
  ASSERT_TRUE(display.isOpen());
  EXPECT_EQ(display.screenSize(), (PixelSize{640, 480}));
}

TEST(X11DisplayTest, AMovedDisplayKeepsTheConnection) {
  X11Display display;
  ASSERT_TRUE(display.isOpen());
  const auto size = display.screenSize();
  X11Display moved(std::move(display));
  EXPECT_FALSE(display.isOpen());
  EXPECT_TRUE(moved.isOpen());
  EXPECT_EQ(moved.screenSize(), size);
  display = std::move(moved);
  EXPECT_TRUE(display.isOpen());
  EXPECT_NE(display.atom("WM_NAME"), 0u);
}

}  // namespace
}  // namespace platform
