// The display connection: a program without an X server gets failures, never a crash, from
// every call, and so does a thread that uses a connection whose server another thread found gone;
// the screen size is the server's.
#include "platform/x11/X11Display.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PollUntil.h"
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

using namespace std::chrono_literals;

// A call of the platform layer on a display and what it answers without one.
struct UnconnectedAnswer {
  const char* call;
  std::function<bool()> answersAsUnconnected;
};

// Every call that goes through a display, made through `display` and the input, cursor and watch
// made on it (or, for the watch, on its server). The last moves the display away and closes it.
std::vector<UnconnectedAnswer> everyCall(X11Display& display, SyntheticInput& input,
                                         CursorVisibility& cursor, ScreenSizeWatch& watch) {
  constexpr WindowId someWindow = 0x400001;
  return {
      {"isOpen", [&] { return !display.isOpen(); }},
      {"screenSize", [&] { return !display.screenSize(); }},
      {"atom", [&] { return display.atom("WM_NAME") == 0; }},
      {"rootWindow", [&] { return display.rootWindow() == 0; }},
      {"requestsSent", [&] { return display.requestsSent() == 0; }},
      {"postWindowMessage",
       [&] {
         return postWindowMessage(display, someWindow, {0x8001, 1, 2}) == X11Result::NoDisplay;
       }},
      {"findTopLevelWindowByTitle",
       [&] { return findTopLevelWindowByTitle(display, "anything") == kNoWindow; }},
      {"topLevelWindows", [&] { return topLevelWindows(display).empty(); }},
      {"windowTitle", [&] { return !windowTitle(display, someWindow); }},
      {"activeWindow", [&] { return activeWindow(display) == kNoWindow; }},
      {"activateWindow",
       [&] { return activateWindow(display, someWindow) == X11Result::NoDisplay; }},
      {"processIdOfWindow", [&] { return !processIdOfWindow(display, someWindow); }},
      {"windowTypeOf", [&] { return !windowTypeOf(display, someWindow); }},
      {"setWindowType",
       [&] {
         return setWindowType(display, someWindow, WindowType::Dock) == X11Result::NoDisplay;
       }},
      {"setKeptAbove",
       [&] { return setKeptAbove(display, someWindow, true) == X11Result::NoDisplay; }},
      {"isKeptAbove", [&] { return !isKeptAbove(display, someWindow); }},
      {"isAvailable", [&] { return !input.isAvailable(); }},
      {"moveCursorTo", [&] { return input.moveCursorTo({10, 10}) == X11Result::NoDisplay; }},
      {"sendCursorMove",
       [&] { return input.sendCursorMove({10, 10}, PixelSize{64, 48}) == X11Result::NoDisplay; }},
      {"awaitCursorMoves",
       [&] {
         input.awaitCursorMoves();
         return true;
       }},
      {"pressButton",
       [&] { return input.pressButton(MouseButton::Left) == X11Result::NoDisplay; }},
      {"releaseButton",
       [&] { return input.releaseButton(MouseButton::Left) == X11Result::NoDisplay; }},
      {"turnWheel",
       [&] { return input.turnWheel(WheelAxis::Vertical, 1) == X11Result::NoDisplay; }},
      {"pressKey", [&] { return input.pressKey(0x41) == X11Result::NoDisplay; }},
      {"releaseKey", [&] { return input.releaseKey(0x41) == X11Result::NoDisplay; }},
      {"cursorPosition", [&] { return !input.cursorPosition(); }},
      {"setHidden", [&] { return cursor.setHidden(true) == X11Result::NoDisplay; }},
      {"isHidden", [&] { return !cursor.isHidden(); }},
      {"ScreenSizeWatch",
       [&] { return !watch.isOpen() && !watch.size() && watch.requestsSent() == 0; }},
      {"moved-to isOpen, then closed",
       [&] {
         X11Display moved(std::move(display));
         return !moved.isOpen();
       }},
  };
}

// Makes each call in turn, `calling` naming the one under way (so a call that never returns is
// named); the names of those that answered otherwise than as unconnected.
std::vector<std::string> wrongAnswers(const std::vector<UnconnectedAnswer>& calls,
                                      std::atomic<const char*>& calling) {
  std::vector<std::string> wrong;
  for (const UnconnectedAnswer& c : calls) {
    calling.store(c.call);
    if (!c.answersAsUnconnected()) wrong.emplace_back(c.call);
  }
  calling.store("none: every call returned");
  return wrong;
}

// Runs in a child without $DISPLAY; writes each wrong answer to stderr and exits with the
// number of them.
[[noreturn]] void checkEveryCallWithoutADisplay() {
  unsetenv("DISPLAY");
  X11Display display;
  SyntheticInput input(display);
  CursorVisibility cursor(display);
  ScreenSizeWatch watch;
  std::atomic<const char*> calling{""};
  const std::vector<std::string> wrong =
      wrongAnswers(everyCall(display, input, cursor, watch), calling);
  for (const std::string& call : wrong) {
    std::fprintf(stderr, "wrong answer without a display: %s\n", call.c_str());
  }
  std::exit(static_cast<int>(wrong.size()));
}

TEST(X11DisplayTest, EveryCallFailsCleanlyWithoutADisplay) {
  EXPECT_EXIT(checkEveryCallWithoutADisplay(), ::testing::ExitedWithCode(0), "");
}

// Xlib leaves a connection whose server went away locked for the thread that found the loss: any
// other thread's call into Xlib on it, closing it included, would wait for ever (as the tracker's
// user-interface thread did, asking the screen size of a watch whose loss the frame thread had
// found). Once one thread found the server gone, every call on another thread answers at once,
// as without a display.
TEST(X11DisplayTest, AfterOneThreadFoundTheServerGoneEveryCallOnAnotherAnswersAtOnce) {
  x11test::PrivateXServer server(640, 480);
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start: " << server.failure();
  auto display = std::make_unique<X11Display>(server.name());
  auto input = std::make_unique<SyntheticInput>(*display);
  auto cursor = std::make_unique<CursorVisibility>(*display);
  auto watch = std::make_unique<ScreenSizeWatch>(server.name());
  ASSERT_TRUE(input->isAvailable()) << "the private Xvfb has no XTest";
  ASSERT_EQ(watch->size(), (PixelSize{640, 480}));
  ASSERT_TRUE(server.end()) << "waited 10 s for the X server to end";

  // The finder lives until the other thread is done, so that no thread of the test takes over
  // its id, the one for which Xlib leaves the connections locked.
  std::promise<bool> foundBoth;
  std::promise<void> othersDone;
  std::thread finder([&, done = othersDone.get_future()] {
    const bool byDisplay = testing::pollUntil([&] { return !display->screenSize(); }, 10s);
    const bool byWatch = testing::pollUntil([&] { return !watch->size(); }, 10s);
    foundBoth.set_value(byDisplay && byWatch);
    done.wait();
  });
  EXPECT_TRUE(foundBoth.get_future().get())
      << "waited 10 s each for the display and the watch to answer as unconnected";

  // Shared with the other thread, which outlives the test when a call never returns.
  struct Calls {
    std::atomic<const char*> calling{"none yet"};
    std::promise<std::vector<std::string>> wrong;
  };
  auto calls = std::make_shared<Calls>();
  std::future<std::vector<std::string>> wrong = calls->wrong.get_future();
  std::thread other([calls, list = everyCall(*display, *input, *cursor, *watch)] {
    calls->wrong.set_value(wrongAnswers(list, calls->calling));
  });
  if (wrong.wait_for(10s) == std::future_status::ready) {
    other.join();
    for (const std::string& call : wrong.get()) {
      ADD_FAILURE() << call << " answered otherwise than without a display";
    }
  } else {
    ADD_FAILURE() << "waited 10 s for " << calls->calling.load()
                  << " on a thread other than the one that found the server gone";
    other.detach();
    // Left as they are: destroying them would wait the same way.
    static_cast<void>(watch.release());
    static_cast<void>(cursor.release());
    static_cast<void>(input.release());
    static_cast<void>(display.release());
  }
  othersDone.set_value();
  finder.join();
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
