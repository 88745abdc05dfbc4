// The compositing manager's presence on a private server of the test's own: none at first, one
// while a client holds the screen's compositing selection, none again once that client is gone.
#include "platform/x11/Compositing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "CompositingSelectionHolder.h"
#include "PrivateXServer.h"
#include "platform/x11/X11Display.h"

namespace platform {
namespace {

// The one connection `asking` is asked all three times, so each answer has to reflect the server
// at the moment of asking rather than what held when that connection opened.
TEST(CompositingTest, RunsOnlyWhileAClientHoldsTheScreensCompositingSelection) {
  x11test::PrivateXServer server(320, 240);
  ASSERT_FALSE(server.name().empty()) << "the private Xvfb did not start: " << server.failure();
  X11Display asking(server.name());
  ASSERT_TRUE(asking.isOpen());
  EXPECT_EQ(compositingManagerRunning(asking), std::optional(false))
      << "a bare server has no compositor";

  {
    x11test::CompositingSelectionHolder manager(server.name());
    ASSERT_TRUE(manager.held()) << "the stand-in could not take the compositing selection";
    EXPECT_EQ(compositingManagerRunning(asking), std::optional(true))
        << "the compositing selection is held, yet no compositor was seen";
  }
  EXPECT_EQ(compositingManagerRunning(asking), std::optional(false))
      << "the client holding the selection is gone, yet a compositor was seen";
}

// The watch learns of a compositing manager that starts and stops from the server's events.
TEST(CompositingTest, TheWatchSeesACompositingManagerStartAndStop) {
  x11test::PrivateXServer server(320, 240);
  ASSERT_FALSE(server.name().empty()) << "the private Xvfb did not start: " << server.failure();
  CompositingWatch watch(server.name());
  EXPECT_EQ(watch.running(), std::optional(false)) << "a bare server has no compositor";

  // Unlike the one-shot question in the first test, the watch learns of changes from server events
  // as they arrive, so the test polls every 10 ms for up to 10 s until running() gives the wanted
  // value.
  const auto waitFor = [&watch](bool running) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (watch.running() != std::optional(running)) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  };
  {
    x11test::CompositingSelectionHolder manager(server.name());
    ASSERT_TRUE(manager.held()) << "the stand-in could not take the compositing selection";
    EXPECT_TRUE(waitFor(true)) << "waited 10 s for the watch to see the selection taken";
  }
  EXPECT_TRUE(waitFor(false)) << "waited 10 s for the watch to see the selection given up";
  {
    // A second holder taking the selection after the first gave it up checks that the watch goes
    // on following the selection after a release, not only through its first change.
    x11test::CompositingSelectionHolder again(server.name());
    ASSERT_TRUE(again.held());
    EXPECT_TRUE(waitFor(true)) << "waited 10 s for the watch to see a second compositing manager";
  }
}

// A display number on which no server is expected: both the one-shot question and the watch must
// answer with an empty optional, not with false.
TEST(CompositingTest, NoDisplayGivesNoAnswer) {
  X11Display nowhere(":65000");
  ASSERT_FALSE(nowhere.isOpen());
  EXPECT_FALSE(compositingManagerRunning(nowhere).has_value());
  EXPECT_FALSE(CompositingWatch(":65000").running().has_value());
}

}  // namespace
}  // namespace platform
