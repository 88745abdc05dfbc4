// The foreground program follows the active window from one real X client to another, and a
// window that announces no process, or whose process has gone, gives an empty name.
#include "platform/x11/ForegroundProgram.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "ChildProcess.h"
#include "TestWindow.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/X11Display.h"

namespace platform {
namespace {

using std::chrono::seconds;

// Starts one of the two client programs and returns its window, or kNoWindow.
WindowId startClient(testing::ChildProcess& client) {
  const auto line = client.readLine(seconds(10));
  if (!line) return kNoWindow;
  return static_cast<WindowId>(std::stoul(*line));
}

// Activates the window (again and again: other tests on the display activate their own) and
// returns the foreground program's name seen while it is the active window; "<never active>"
// when it did not become active. The name counts once two readings in a row agree: the window
// manager may hand the focus to a window just mapped and our request may take it back between
// the two checks of one reading.
std::string nameWhileActive(X11Display& display, WindowId window) {
  std::string seen = "<never active>";
  std::optional<std::string> previous;
  int attempts = 0;
  platform::testing::pollUntil(
      [&] {
        if (attempts++ % 50 == 0) activateWindow(display, window);
        if (activeWindow(display) != window) {
          previous.reset();
          return false;
        }
        const std::string name = foregroundProgramName(display);
        if (activeWindow(display) != window) {  // changed meanwhile: ask again
          previous.reset();
          return false;
        }
        seen = name;
        const bool agrees = previous == name;
        previous = name;
        return agrees;
      },
      seconds(10));
  return seen;
}

TEST(ForegroundProgramTest, TheForegroundProgramFollowsTheActiveWindowBetweenTwoPrograms) {
  X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  testing::ChildProcess first(testing::besideThisProgram("platform_x11_foreground_client_one"), {});
  testing::ChildProcess second(testing::besideThisProgram("platform_x11_foreground_client_two"),
                               {});
  const WindowId firstWindow = startClient(first);
  const WindowId secondWindow = startClient(second);
  ASSERT_NE(firstWindow, kNoWindow) << "the first client did not show its window";
  ASSERT_NE(secondWindow, kNoWindow) << "the second client did not show its window";

  EXPECT_EQ(nameWhileActive(display, firstWindow), "platform_x11_foreground_client_one");
  EXPECT_EQ(nameWhileActive(display, secondWindow), "platform_x11_foreground_client_two");
  EXPECT_EQ(nameWhileActive(display, firstWindow), "platform_x11_foreground_client_one");
}

TEST(ForegroundProgramTest, AnActiveWindowWithoutAProcessOrWithAGoneOneHasNoProgramName) {
  X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";

  x11test::TestWindow anonymous(display.native());  // announces no _NET_WM_PID
  ASSERT_TRUE(anonymous.mapAndWait());
  EXPECT_EQ(nameWhileActive(display, anonymous.id()), "") << "a window without _NET_WM_PID";

  x11test::TestWindow orphan(display.native());
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  orphan.setCardinal("_NET_WM_PID", static_cast<unsigned long>(child));
  ASSERT_TRUE(orphan.mapAndWait());
  EXPECT_EQ(nameWhileActive(display, orphan.id()), "") << "a window whose process has ended";
}

TEST(ForegroundProgramTest, AProgramsNameIsTheFileNameOfItsExecutable) {
  EXPECT_EQ(programFileName("/usr/bin/gedit"), "gedit");
  EXPECT_EQ(programFileName("gedit"), "gedit");
  EXPECT_EQ(programFileName("/opt/My App/run me"), "run me");
}

}  // namespace
}  // namespace platform
