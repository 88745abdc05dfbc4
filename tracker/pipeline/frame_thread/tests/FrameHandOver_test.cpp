// The bounded hand-over of a frame: a handler that begins in time runs to its end, one that
// has not begun when the wait ends is withdrawn and never runs late, and a release or a discard
// ends a wait under way at once.
#include "FrameHandOver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ThreadSleep.h"

namespace vistrel {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using Outcome = FrameHandOver::Outcome;

TEST(FrameHandOverTest, AHandlerThatRunsWithinTheWaitIsReportedHandled) {
  FrameHandOver handOver;
  handOver.Arm();
  handOver.results.pass = 7;
  std::thread receiver([&] {
    ASSERT_TRUE(handOver.BeginHandling());
    EXPECT_EQ(handOver.results.pass, 7u);
    handOver.FinishHandling();
  });
  EXPECT_EQ(handOver.WaitHandled(10'000), Outcome::kHandled);
  receiver.join();
}

// The frame thread copies the image after the delivery: the handler reads it only once the copy
// is complete, and a copy that never completes costs the handler a bounded wait, not a hang.
TEST(FrameHandOverTest, AnImageThatFollowsTheDeliveryIsReadOnlyOnceComplete) {
  FrameHandOver handOver;
  handOver.ImageFollows();
  handOver.Arm();
  ASSERT_TRUE(handOver.BeginHandling());
  const auto before = Clock::now();
  EXPECT_TRUE(handOver.Image(20).empty()) << "an image still being copied was read";
  EXPECT_LT(Clock::now() - before, 5s) << "the wait for the image outlasted its time-out";

  std::thread sender([&] {
    handOver.image.widthPix = 3;
    handOver.image.heightPix = 1;
    handOver.image.pixels = {1, 2, 3};
    handOver.ImageFilled();
  });
  const FrameImage& image = handOver.Image(10'000);
  EXPECT_EQ(image.widthPix, 3);
  EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{1, 2, 3}));
  sender.join();
  handOver.FinishHandling();
  EXPECT_EQ(handOver.WaitHandled(10'000), Outcome::kHandled);
}

TEST(FrameHandOverTest, AHandOverNotBegunWithinTheWaitIsWithdrawnAndNeverHandled) {
  FrameHandOver handOver;
  handOver.Arm();
  EXPECT_EQ(handOver.WaitHandled(20), Outcome::kWithdrawn);
  // The event arrives late: the window skips it.
  EXPECT_FALSE(handOver.BeginHandling());
  EXPECT_FALSE(handOver.IsFree()) << "its event is still on its way";
  handOver.Retire();
  EXPECT_TRUE(handOver.IsFree());
}

TEST(FrameHandOverTest, AReleaseEndsTheWaitAtOnceAndWithdrawsTheHandOver) {
  FrameHandOver handOver;
  handOver.Arm();
  const pid_t sender = gettid();
  bool senderWaited = false;
  std::thread releaser([&] {
    senderWaited = platform::testing::waitUntilInFutexWait(getpid(), sender, 20s);
    handOver.Release();
  });
  const auto start = Clock::now();
  EXPECT_EQ(handOver.WaitHandled(60'000), Outcome::kWithdrawn);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
  releaser.join();
  EXPECT_TRUE(senderWaited) << "waited 20 s for the sender to wait for its hand-over";
  EXPECT_FALSE(handOver.BeginHandling());
}

TEST(FrameHandOverTest, AWaitThatEndsDuringTheHandlerLeavesTheRecordToTheHandler) {
  FrameHandOver handOver;
  handOver.Arm();
  ASSERT_TRUE(handOver.BeginHandling());
  EXPECT_EQ(handOver.WaitHandled(10), Outcome::kStillHandling);
  // The sender must not fill the record again while the handler still reads it.
  EXPECT_FALSE(handOver.IsFree());
  handOver.FinishHandling();
  handOver.Retire();
  EXPECT_TRUE(handOver.IsFree());
}

TEST(FrameHandOverTest, ARecordWhoseEventWasDiscardedWakesItsSender) {
  FrameHandOver handOver;
  handOver.Arm();
  const pid_t sender = gettid();
  bool senderWaited = false;
  std::thread discarder([&] {
    senderWaited = platform::testing::waitUntilInFutexWait(getpid(), sender, 20s);
    handOver.Retire();
  });
  const auto start = Clock::now();
  EXPECT_EQ(handOver.WaitHandled(60'000), Outcome::kWithdrawn);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30)) << "the discard woke no one";
  discarder.join();
  EXPECT_TRUE(senderWaited) << "waited 20 s for the sender to wait for its hand-over";
  EXPECT_TRUE(handOver.IsFree());
}

}  // namespace
}  // namespace vistrel
