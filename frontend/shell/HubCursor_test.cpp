// The Hub's cursor hiding on a real Hub, checked on the screen as a person sees it: the test
// runs on a private X server (with a window manager) whose framebuffer shows the cursor. Two
// hide requests hide once and log "ignoring doHideCursor" once, showing brings back the very
// cursor, the hook library hides with the Hub and Quellor watches from the first change; a
// foreground program in hide_cursor_on_exes hides the cursor once and another one shows it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "Settings.h"
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "CursorRestoreProgram.h"
#include "CursorScreen.h"
#include "HubTesting.h"
#include "LogRecorder.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/X11Display.h"

namespace ravix {
namespace {

using platform::testing::ChildProcess;
using namespace std::chrono_literals;

constexpr int kCursorWaitMs = 15'000;
const QString kIgnoring = QStringLiteral("ignoring doHideCursor");
const QString kHideCalled = QStringLiteral("void __thiscall Hub::doHideCursor(bool)");

platform::x11test::CursorScreen* screen = nullptr;

class HubCursorTest : public HubTestBase {
 protected:
  void SetUp() override {
    HubTestBase::SetUp();
    resetToolbarPassState();
    hub_ = std::make_unique<HubForTesting>();
    ASSERT_TRUE(processEventsUntil(hookLoopStarted, kCursorWaitMs))
        << "the hook thread never started its hooks";
    // A point of the screen with nothing that moves under it.
    ASSERT_TRUE(screen->movePointerTo(700, 600));
    ASSERT_TRUE(waitForCursor(true)) << "waited for the cursor to be drawn at the start";
  }
  void TearDown() override {
    hub_.reset();
    resetToolbarPassState();
    HubTestBase::TearDown();
  }
  // Waits, with the event loop running, for the screen to show (or not show) the cursor.
  bool waitForCursor(bool drawn) {
    return processEventsUntil([&] { return screen->waitForCursorDrawn(drawn, 0); }, kCursorWaitMs);
  }
  // Activates the window until it is the active one, then runs the foreground watch.
  bool bringToFront(platform::WindowId window) {
    int attempts = 0;
    return processEventsUntil(
        [&] {
          if (attempts++ % 25 == 0) platform::activateWindow(display_, window);
          if (platform::activeWindow(display_) != window) return false;
          hub_->updateToolbar();  // as the Hub's timer does
          return true;
        },
        kCursorWaitMs);
  }

  // Lists the programs in hide_cursor_on_exes and lets the Hub read them.
  void hideCursorOnPrograms(const QStringList& programs) {
    {
      Settings profile;
      profile.setValue(QStringLiteral("hide_cursor_on_exes"), programs);
    }
    hub_->readSettings();
  }
  // Starts the two foreground clients, "one" and "two", and gives their windows.
  ::testing::AssertionResult startForegroundClients(platform::WindowId& one,
                                                    platform::WindowId& two) {
    clientOne_ = std::make_unique<ChildProcess>(
        platform::testing::besideThisProgram("platform_x11_foreground_client_one"),
        std::vector<std::string>{});
    clientTwo_ = std::make_unique<ChildProcess>(
        platform::testing::besideThisProgram("platform_x11_foreground_client_two"),
        std::vector<std::string>{});
    const auto lineOne = clientOne_->readLine(10s);
    const auto lineTwo = clientTwo_->readLine(10s);
    if (!lineOne || !lineTwo) {
      return ::testing::AssertionFailure() << "waited 10 s for each client to show its window";
    }
    one = static_cast<platform::WindowId>(std::stoul(*lineOne));
    two = static_cast<platform::WindowId>(std::stoul(*lineTwo));
    return ::testing::AssertionSuccess();
  }

  platform::X11Display display_;
  std::unique_ptr<HubForTesting> hub_;
  std::unique_ptr<ChildProcess> clientOne_;
  std::unique_ptr<ChildProcess> clientTwo_;
};

TEST_F(HubCursorTest, TwoHideRequestsHideOnceAndShowingBringsBackTheSameCursor) {
  const auto before = screen->drawnCursor(kCursorWaitMs);
  ASSERT_TRUE(before);
  testing::LogRecorder log;

  hub_->doHideCursor(true);
  hub_->doHideCursor(true);
  EXPECT_EQ(log.count(kIgnoring), 1) << log.text().toStdString();
  EXPECT_FALSE(hub_->isCursorVisible());
  EXPECT_TRUE(waitForCursor(false)) << "waited for the cursor to go";
  EXPECT_TRUE(hakmarState() & HAKMAR_STATE_CURSOR_HIDDEN) << "the hook library does not hide";
  ASSERT_NE(hub_->cursorRestoreProgram(), nullptr);
  EXPECT_TRUE(hub_->cursorRestoreProgram()->isRunning()) << "Quellor does not watch";
  const qint64 quellor = hub_->cursorRestoreProgram()->processId();

  hub_->doHideCursor(false);
  EXPECT_TRUE(hub_->isCursorVisible());
  EXPECT_FALSE(hakmarState() & HAKMAR_STATE_CURSOR_HIDDEN) << "the hook library still hides";
  EXPECT_TRUE(waitForCursor(true)) << "waited for the cursor to come back";
  EXPECT_EQ(screen->drawnCursor(kCursorWaitMs), before) << "the cursor came back looking different";
  hub_->doHideCursor(false);
  EXPECT_EQ(log.count(kIgnoring), 2) << "showing a shown cursor is ignored too";

  // The toggle (hot key, toolbar) turns it over; Quellor is the one of the first change.
  hub_->toggleHideCursor();
  EXPECT_FALSE(hub_->isCursorVisible());
  EXPECT_TRUE(waitForCursor(false)) << "waited for the toggle to hide the cursor";
  hub_->toggleHideCursor();
  EXPECT_TRUE(waitForCursor(true)) << "waited for the toggle to show the cursor";
  EXPECT_EQ(hub_->cursorRestoreProgram()->processId(), quellor) << "Quellor was started again";
}

TEST_F(HubCursorTest, AListedForegroundProgramHidesTheCursorOnceAndAnotherShowsItAgain) {
  hideCursorOnPrograms(
      {QStringLiteral("The Grid 2.exe"), QStringLiteral("PLATFORM_X11_FOREGROUND_CLIENT_ONE.exe")});
  platform::WindowId listedWindow = platform::kNoWindow;
  platform::WindowId otherWindow = platform::kNoWindow;
  ASSERT_TRUE(startForegroundClients(listedWindow, otherWindow));
  // The pointer rests where no window is, so only the cursor can differ there.
  ASSERT_TRUE(screen->movePointerTo(1000, 740));
  ASSERT_TRUE(waitForCursor(true)) << "waited for the cursor at its resting point";

  testing::LogRecorder log;
  ASSERT_TRUE(bringToFront(listedWindow)) << "the listed program never came to the front";
  EXPECT_TRUE(waitForCursor(false)) << "waited for the listed program to hide the cursor";
  EXPECT_FALSE(hub_->isCursorVisible());
  // The watch runs on while the program stays in front: it hides once.
  for (int i = 0; i < 5; ++i) hub_->updateToolbar();
  EXPECT_EQ(log.count(kHideCalled + QStringLiteral(" true")), 1) << log.text().toStdString();

  ASSERT_TRUE(bringToFront(otherWindow)) << "the other program never came to the front";
  EXPECT_TRUE(waitForCursor(true)) << "waited for another program to show the cursor again";
  EXPECT_TRUE(hub_->isCursorVisible());

  ASSERT_TRUE(bringToFront(listedWindow)) << "the listed program never came back to the front";
  EXPECT_TRUE(waitForCursor(false)) << "waited for the listed program to hide the cursor again";
  EXPECT_EQ(log.count(kIgnoring), 0) << log.text().toStdString();
}

TEST_F(HubCursorTest, ACursorHiddenByThePersonStaysHiddenWhenAListedProgramComesAndGoes) {
  hideCursorOnPrograms({QStringLiteral("platform_x11_foreground_client_one")});
  platform::WindowId listedWindow = platform::kNoWindow;
  platform::WindowId otherWindow = platform::kNoWindow;
  ASSERT_TRUE(startForegroundClients(listedWindow, otherWindow));
  hub_->toggleHideCursor();
  ASSERT_FALSE(hub_->isCursorVisible());
  ASSERT_TRUE(bringToFront(listedWindow));
  ASSERT_TRUE(bringToFront(otherWindow));
  EXPECT_FALSE(hub_->isCursorVisible()) << "leaving a listed program showed the person's choice";
  EXPECT_TRUE(waitForCursor(false)) << "waited for the cursor to stay hidden";
}

}  // namespace
}  // namespace ravix

// Every test runs on a private X server of its own with a window manager, with the simulated
// user's head out of the camera's view, so no gaze moves the pointer.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  platform::x11test::CursorScreen privateScreen(1024, 768, true);
  if (privateScreen.name().empty()) {
    std::fprintf(stderr, "the private Xvfb with its window manager did not start\n");
    return 1;
  }
  ravix::screen = &privateScreen;
  setenv("DISPLAY", privateScreen.name().c_str(), 1);
  char scenario[] = "/tmp/hub-cursor-scenario-XXXXXX";
  const int fd = mkstemp(scenario);
  if (fd < 0) return 1;
  const char text[] = "head 400 0 0\nfixate 50% 50% 10000\n";
  const bool written = write(fd, text, sizeof text - 1) == static_cast<ssize_t>(sizeof text - 1);
  close(fd);
  if (!written) return 1;
  setenv("EYESIM_SCENARIO", scenario, 1);
  const int result = RUN_ALL_TESTS();
  unlink(scenario);
  return result;
}
