// Tests of the named events: an auto-reset event lets one waiter through per set, a manual-reset
// event lets every waiter through until reset.
#include "platform/NamedEvent.h"

#include <gtest/gtest.h>

#include "IpcTest.h"

namespace platform::testing {
namespace {

using namespace std::chrono_literals;
using NamedEventTest = IpcTest;

// Two helper processes waiting (without limit) on one event.
struct TwoWaiters {
  std::unique_ptr<ChildProcess> waiters[2];
  bool through[2] = {false, false};

  explicit TwoWaiters(const std::string& openCommand) {
    for (auto& waiter : waiters) {
      waiter = startHelper();
      EXPECT_EQ(waiter->ask(openCommand), "OpenedExisting");
      EXPECT_TRUE(waiter->send("wait-event -1"));
    }
  }
  // How many of those still waiting report Acquired: waits up to `timeout` for the first, then
  // `settle` longer for any other.
  int passWithin(std::chrono::milliseconds timeout,
                 std::chrono::milliseconds settle = std::chrono::milliseconds(300)) {
    int count = 0;
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end && !(through[0] && through[1])) {
      for (int i = 0; i < 2; ++i) {
        if (through[i] || waiters[i]->readLine(std::chrono::milliseconds(10)) != "Acquired") {
          continue;
        }
        through[i] = true;
        if (count++ == 0) end = std::min(end, std::chrono::steady_clock::now() + settle);
      }
    }
    return count;
  }
};

TEST_F(NamedEventTest, AnAutoResetEventWakesExactlyOneOfTwoWaitingProcessesPerSet) {
  NamedEvent event = NamedEvent::createOrOpen("image", EventReset::Auto, false);
  ASSERT_EQ(event.status(), OpenStatus::Created);
  TwoWaiters waiters("event image auto");
  EXPECT_EQ(waiters.passWithin(200ms), 0) << "passed before any set";

  ASSERT_TRUE(event.set());
  EXPECT_EQ(waiters.passWithin(5000ms), 1);
  EXPECT_EQ(event.wait(0ms), WaitResult::TimedOut) << "the set was not used up";

  ASSERT_TRUE(event.set());
  EXPECT_EQ(waiters.passWithin(5000ms), 1) << "the other waiter";
}

TEST_F(NamedEventTest, AManualResetEventWakesBothWaitingProcessesAndStaysSetUntilReset) {
  NamedEvent event = NamedEvent::createOrOpen("running", EventReset::Manual, false);
  TwoWaiters waiters("event running manual");
  EXPECT_EQ(waiters.passWithin(200ms), 0) << "passed before any set";

  ASSERT_TRUE(event.set());
  EXPECT_EQ(waiters.passWithin(5000ms, 5000ms), 2);
  EXPECT_EQ(event.wait(0ms), WaitResult::Acquired);
  EXPECT_EQ(event.wait(0ms), WaitResult::Acquired);

  ASSERT_TRUE(event.reset());
  EXPECT_EQ(event.wait(0ms), WaitResult::TimedOut);
}

// The creator's kind and state hold for everyone who opens the event later.
TEST_F(NamedEventTest, OpeningALiveEventKeepsItsKindAndState) {
  NamedEvent creator = NamedEvent::createOrOpen("flag", EventReset::Auto, true);
  NamedEvent opener = NamedEvent::createOrOpen("flag", EventReset::Manual, false);
  ASSERT_EQ(opener.status(), OpenStatus::OpenedExisting);
  EXPECT_EQ(opener.wait(0ms), WaitResult::Acquired) << "created set";
  EXPECT_EQ(creator.wait(0ms), WaitResult::TimedOut) << "auto-reset: used up";
  EXPECT_TRUE(creator.set());
  EXPECT_TRUE(creator.set()) << "setting a set event is no error";
  EXPECT_EQ(opener.wait(0ms), WaitResult::Acquired);
  EXPECT_EQ(opener.wait(0ms), WaitResult::TimedOut) << "two sets in a row count once";
}

}  // namespace
}  // namespace platform::testing
