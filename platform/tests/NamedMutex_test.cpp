// Tests of the named mutex: ownership by thread, recursion, abandonment by a dying owner thread
// or process, and time-outs.
#include "platform/NamedMutex.h"

#include <gtest/gtest.h>

#include <thread>

#include "IpcTest.h"

namespace platform::testing {
namespace {

using namespace std::chrono_literals;
using NamedMutexTest = IpcTest;

// Runs `body` on a thread of its own and waits for it.
template <class Body>
void onOtherThread(Body body) {
  std::thread(body).join();
}

TEST_F(NamedMutexTest, AProcessKilledWhileHoldingItLeavesItAbandonedThenItWorksNormally) {
  auto holder = startHelper();
  ASSERT_EQ(holder->ask("mutex guard"), "Created");
  ASSERT_EQ(holder->ask("lock -1"), "Acquired");

  NamedMutex mutex = NamedMutex::createOrOpen("guard");
  ASSERT_EQ(mutex.status(), OpenStatus::OpenedExisting);
  EXPECT_EQ(toString(mutex.wait(0ms)), std::string("TimedOut"));
  holder->kill();

  EXPECT_EQ(toString(mutex.wait(5s)), std::string("Abandoned"));
  ASSERT_TRUE(mutex.release());

  auto next = startHelper();
  ASSERT_EQ(next->ask("mutex guard"), "OpenedExisting");
  EXPECT_EQ(next->ask("lock 5000"), "Acquired");
  EXPECT_EQ(toString(mutex.wait(0ms)), std::string("TimedOut"));
  EXPECT_EQ(next->ask("unlock"), "true");
  EXPECT_EQ(toString(mutex.wait(0ms)), std::string("Acquired"));
  EXPECT_TRUE(mutex.release());
}

TEST_F(NamedMutexTest, AThreadThatEndsWhileHoldingItLeavesItAbandoned) {
  NamedMutex mutex = NamedMutex::createOrOpen("guard");
  ASSERT_TRUE(mutex.isValid());
  onOtherThread([&] { EXPECT_EQ(mutex.wait(0ms), WaitResult::Acquired); });
  EXPECT_EQ(toString(mutex.wait(5s)), std::string("Abandoned"));
  EXPECT_TRUE(mutex.release());
}

// The handle goes while its thread owns the mutex; the mutex must stay sound (not unmapped from
// under the owner's robust list) and be reported abandoned once that thread ends.
TEST_F(NamedMutexTest, ClosingTheHandleWhileOwningItStillAbandonsItWhenTheOwnerEnds) {
  NamedMutex observer = NamedMutex::createOrOpen("guard");
  ASSERT_TRUE(observer.isValid());
  onOtherThread([] {
    NamedMutex mine = NamedMutex::createOrOpen("guard");
    EXPECT_EQ(mine.wait(0ms), WaitResult::Acquired);
  });
  EXPECT_EQ(toString(observer.wait(5s)), std::string("Abandoned"));
  EXPECT_TRUE(observer.release());
}

TEST_F(NamedMutexTest, ARecursiveOwnerMustReleaseAsOftenAsItWaited) {
  NamedMutex mutex = NamedMutex::createOrOpen("guard");
  ASSERT_EQ(mutex.wait(0ms), WaitResult::Acquired);
  ASSERT_EQ(mutex.wait(1000ms), WaitResult::Acquired);

  auto other = startHelper();
  ASSERT_EQ(other->ask("mutex guard"), "OpenedExisting");
  ASSERT_TRUE(mutex.release());
  EXPECT_EQ(other->ask("lock 0"), "TimedOut");
  ASSERT_TRUE(mutex.release());
  EXPECT_EQ(other->ask("lock 0"), "Acquired");
  EXPECT_FALSE(mutex.release()) << "released a third time";
}

TEST_F(NamedMutexTest, ReleaseByAThreadOrProcessThatDoesNotOwnItFails) {
  NamedMutex mutex = NamedMutex::createOrOpen("guard");
  EXPECT_FALSE(mutex.release()) << "nobody owns it";
  ASSERT_EQ(mutex.wait(0ms), WaitResult::Acquired);

  onOtherThread([&] { EXPECT_FALSE(mutex.release()); });
  auto other = startHelper();
  ASSERT_EQ(other->ask("mutex guard"), "OpenedExisting");
  EXPECT_EQ(other->ask("unlock"), "false");

  // Still owned here: the other process cannot take it.
  EXPECT_EQ(other->ask("lock 0"), "TimedOut");
  EXPECT_TRUE(mutex.release());
}

TEST_F(NamedMutexTest, AnInvalidHandleFailsEveryCall) {
  NamedMutex failed = NamedMutex::createOrOpen("");
  EXPECT_EQ(failed.status(), OpenStatus::InvalidName);
  NamedMutex source = NamedMutex::createOrOpen("guard");
  NamedMutex target = std::move(source);
  for (NamedMutex* mutex : {&failed, &source}) {
    EXPECT_FALSE(mutex->isValid());
    EXPECT_EQ(mutex->wait(10ms), WaitResult::Failed);
    EXPECT_FALSE(mutex->release());
  }
  EXPECT_EQ(target.wait(0ms), WaitResult::Acquired);
  EXPECT_TRUE(target.release());
}

}  // namespace
}  // namespace platform::testing
