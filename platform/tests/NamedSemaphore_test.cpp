// Tests of the named semaphore: its count across processes, its maximum, and waiters that die.
#include "platform/NamedSemaphore.h"

#include <gtest/gtest.h>

#include "IpcTest.h"

namespace platform::testing {
namespace {

using namespace std::chrono_literals;
using NamedSemaphoreTest = IpcTest;

// Created at count 1 with maximum 2, so release(2) would give 3; a count of 0 or below is refused
// as well, and only release(1), bringing the count to 2, succeeds.
TEST_F(NamedSemaphoreTest, ReleasePastTheMaximumFailsAndChangesNothing) {
  NamedSemaphore semaphore = NamedSemaphore::createOrOpen("box", 1, 2);
  ASSERT_EQ(semaphore.status(), OpenStatus::Created);
  EXPECT_FALSE(semaphore.release(2)) << "1 + 2 passes 2";
  // A release of nothing is refused, not taken as a successful no-op.
  EXPECT_FALSE(semaphore.release(0));
  EXPECT_FALSE(semaphore.release(-1));
  EXPECT_TRUE(semaphore.release(1));
  EXPECT_FALSE(semaphore.release(1)) << "already at the maximum";

  // Exactly the two units are there, whatever the refused releases tried.
  EXPECT_EQ(semaphore.wait(0ms), WaitResult::Acquired);
  // Two waits take both units and the third times out at once, which proves no refused release
  // added anything; release(2) then fills it back to 2, so one more unit passes the maximum.
  EXPECT_EQ(semaphore.wait(0ms), WaitResult::Acquired);
  EXPECT_EQ(semaphore.wait(0ms), WaitResult::TimedOut);
  EXPECT_TRUE(semaphore.release(2));
  EXPECT_FALSE(semaphore.release(1));
}

// Each case breaks one rule: maximum 0, initial above maximum, negative initial, negative maximum;
// the handle that results must fail both wait and release.
TEST_F(NamedSemaphoreTest, CreatingWithCountsOutsideTheirRangeFails) {
  struct Case {
    std::int32_t initial;
    std::int32_t maximum;
  };
  for (const Case& c : {Case{0, 0}, Case{2, 1}, Case{-1, 1}, Case{0, -5}}) {
    SCOPED_TRACE(::testing::Message() << "initial " << c.initial << ", maximum " << c.maximum);
    NamedSemaphore semaphore = NamedSemaphore::createOrOpen("box", c.initial, c.maximum);
    // toString makes a mismatch print the status by name.
    EXPECT_EQ(toString(semaphore.status()), std::string("Failed"));
    EXPECT_EQ(semaphore.wait(0ms), WaitResult::Failed);
    EXPECT_FALSE(semaphore.release());
  }
}

// The calibration request box's use: one unit, handed between processes; the count and
// maximum are the creator's, whatever later openers pass.
TEST_F(NamedSemaphoreTest, AUnitTakenInOneProcessIsReleasedToAWaiterInAnother) {
  NamedSemaphore semaphore = NamedSemaphore::createOrOpen("box", 1, 1);
  ASSERT_EQ(semaphore.wait(0ms), WaitResult::Acquired);

  auto waiter = startHelper();
  // The helper passes count 5 and maximum 9, but the object already exists, so it only opens it
  // and those values are not used.
  ASSERT_EQ(waiter->ask("semaphore box 5 9"), "OpenedExisting");
  ASSERT_TRUE(waiter->send("wait-sem -1"));
  // Nothing read within 200 ms shows the helper is blocked, since this process holds the only
  // unit.
  EXPECT_FALSE(waiter->readLine(200ms)) << "got through with the count at 0";
  EXPECT_TRUE(semaphore.release());
  EXPECT_EQ(waiter->readLine(5s).value_or("<none>"), "Acquired");
  // The helper's release brings the count back to 1, the maximum.
  EXPECT_EQ(waiter->ask("release-sem 1"), "true");
  EXPECT_EQ(waiter->ask("release-sem 1"), "false") << "the maximum is the creator's 1";
}

// Two helpers block on a count of 0 and the first is killed while waiting; the single unit
// released afterwards must reach the survivor, and the count must stay at 0 after it.
TEST_F(NamedSemaphoreTest, AWaiterKilledWhileWaitingDoesNotTakeAUnit) {
  NamedSemaphore semaphore = NamedSemaphore::createOrOpen("box", 0, 1);
  auto doomed = startHelper();
  ASSERT_EQ(doomed->ask("semaphore box 0 1"), "OpenedExisting");
  ASSERT_TRUE(doomed->send("wait-sem -1"));
  auto survivor = startHelper();
  ASSERT_EQ(survivor->ask("semaphore box 0 1"), "OpenedExisting");
  ASSERT_TRUE(survivor->send("wait-sem -1"));
  EXPECT_FALSE(survivor->readLine(200ms));
  doomed->kill();

  EXPECT_TRUE(semaphore.release());
  EXPECT_EQ(survivor->readLine(5s).value_or("<none>"), "Acquired");
  EXPECT_EQ(semaphore.wait(0ms), WaitResult::TimedOut);
}

}  // namespace
}  // namespace platform::testing
