// Cursor hiding as a person sees it, on a private server whose framebuffer shows the cursor:
// hiding takes the cursor off the screen once however often it is asked, showing brings back the
// very cursor that was there, and the cursor comes back when the hiding object goes, when the
// hiding process is killed, or when a watcher closes the connection that hid it.
#include "platform/x11/CursorHiding.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "ChildExit.h"
#include "CursorScreen.h"
#include "platform/x11/ClientConnections.h"
#include "platform/x11/X11Display.h"

namespace platform {
namespace {

constexpr int kWaitMs = 10'000;

class CursorHidingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(screen_.name().empty()) << "the private Xvfb did not start";
    ASSERT_TRUE(screen_.movePointerTo(100, 100));
    ASSERT_TRUE(screen_.waitForCursorDrawn(true, kWaitMs))
        << "waited for the cursor to be drawn before anything was hidden";
  }

  // A child process that hides the cursor on its own connection, says so and waits to be
  // killed. Its pid, or -1 when it did not report within the wait.
  pid_t startHidingChild() {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      CursorHiding hiding(screen_.name());
      const char answer = hiding.hide() == X11Result::Ok ? '1' : '0';
      (void)!write(ready[1], &answer, 1);
      for (;;) pause();
    }
    close(ready[1]);
    char answer = 0;
    const bool hid = read(ready[0], &answer, 1) == 1 && answer == '1';
    close(ready[0]);
    if (child > 0 && !hid) {
      kill(child, SIGKILL);
      testing::waitForChildExit(child);
      return -1;
    }
    return child;
  }

  x11test::CursorScreen screen_{320, 240, false};
};

TEST_F(CursorHidingTest, HidingTwiceHidesOnceAndShowingBringsBackTheSameCursor) {
  const auto before = screen_.drawnCursor(kWaitMs);
  ASSERT_TRUE(before);
  CursorHiding hiding(screen_.name());
  ASSERT_TRUE(hiding.isConnected());

  ASSERT_EQ(hiding.hide(), X11Result::Ok);
  EXPECT_TRUE(hiding.isHidden());
  EXPECT_TRUE(screen_.waitForCursorDrawn(false, kWaitMs)) << "waited for the cursor to go";
  EXPECT_EQ(hiding.hide(), X11Result::Ok) << "a second hide";
  EXPECT_EQ(screen_.cursorDrawn(), false) << "the cursor came back after a second hide";

  // One show undoes both hides: the server counts a connection's hides once.
  ASSERT_EQ(hiding.show(), X11Result::Ok);
  EXPECT_FALSE(hiding.isHidden());
  EXPECT_TRUE(screen_.waitForCursorDrawn(true, kWaitMs)) << "waited for the cursor to come back";
  EXPECT_EQ(screen_.drawnCursor(kWaitMs), before) << "the cursor came back looking different";
  EXPECT_EQ(hiding.show(), X11Result::Ok) << "showing a shown cursor";
}

TEST_F(CursorHidingTest, TheCursorComesBackWhenTheHidingObjectGoes) {
  {
    CursorHiding hiding(screen_.name());
    ASSERT_EQ(hiding.hide(), X11Result::Ok);
    ASSERT_TRUE(screen_.waitForCursorDrawn(false, kWaitMs)) << "waited for the cursor to go";
  }
  EXPECT_TRUE(screen_.waitForCursorDrawn(true, kWaitMs))
      << "waited for the cursor to come back once the hiding object went";
}

TEST_F(CursorHidingTest, TheCursorComesBackWhenTheHidingProcessIsKilled) {
  const pid_t child = startHidingChild();
  ASSERT_GT(child, 0) << "the child did not hide the cursor";
  ASSERT_TRUE(screen_.waitForCursorDrawn(false, kWaitMs)) << "waited for the child's hiding";
  kill(child, SIGKILL);
  ASSERT_TRUE(testing::waitForChildExit(child)) << "waited for the killed child to end";
  EXPECT_TRUE(screen_.waitForCursorDrawn(true, kWaitMs))
      << "waited for the cursor to come back after the hiding process was killed";
}

TEST_F(CursorHidingTest, AWatcherFindsTheConnectionsOfAProcessAndClosingThemShowsTheCursor) {
  X11Display watcher(screen_.name());
  ASSERT_TRUE(watcher.isOpen());
  const auto own = connectionsOfProcess(watcher, getpid());
  ASSERT_TRUE(own) << "the server has no X-Resource 1.2";
  EXPECT_FALSE(own->empty()) << "this process's own connections were not found";

  const pid_t child = startHidingChild();
  ASSERT_GT(child, 0) << "the child did not hide the cursor";
  ASSERT_TRUE(screen_.waitForCursorDrawn(false, kWaitMs)) << "waited for the child's hiding";
  const auto childs = connectionsOfProcess(watcher, child);
  ASSERT_TRUE(childs);
  ASSERT_EQ(childs->size(), 1u) << "the child holds exactly one connection";
  EXPECT_EQ(closeConnection(watcher, childs->front()), X11Result::Ok);
  EXPECT_TRUE(screen_.waitForCursorDrawn(true, kWaitMs))
      << "waited for the cursor to come back once the child's connection was closed";
  EXPECT_EQ(connectionsOfProcess(watcher, child), std::vector<ClientId>{});
  kill(child, SIGKILL);
  testing::waitForChildExit(child);

  EXPECT_EQ(closeConnection(watcher, childs->front()), X11Result::Failed)
      << "closing a connection that is gone";
}

TEST(CursorHidingWithoutAServerTest, EveryCallAnswersNoDisplay) {
  CursorHiding hiding(":65000");
  EXPECT_FALSE(hiding.isConnected());
  EXPECT_EQ(hiding.hide(), X11Result::NoDisplay);
  EXPECT_FALSE(hiding.isHidden());
  EXPECT_EQ(hiding.show(), X11Result::NoDisplay);
  X11Display none(":65000");
  EXPECT_EQ(connectionsOfProcess(none, getpid()), std::nullopt);
  EXPECT_EQ(closeConnection(none, 0x400000), X11Result::NoDisplay);
}

}  // namespace
}  // namespace platform
