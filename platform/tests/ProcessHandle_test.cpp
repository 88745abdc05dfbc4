// Tests of the handle on another process: its executable, a request to end that the process may
// honour or ignore, ending it, and the bounded wait for its end. The other processes are forked
// children of the test, reaped at the end of each test.
#include "platform/ProcessHandle.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ChildExit.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

// A forked child that sleeps until a signal ends it; with ignoreTerm, SIGTERM does not.
// Killed and reaped when the object goes.
class SleepingChild {
 public:
  explicit SleepingChild(bool ignoreTerm) {
    pid_ = fork();
    if (pid_ == 0) {
      if (ignoreTerm) signal(SIGTERM, SIG_IGN);
      for (;;) pause();
    }
  }
  ~SleepingChild() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      testing::waitForChildExit(pid_);
    }
  }
  pid_t pid() const { return pid_; }
  // Waits (10 s at most) until the child ignores SIGTERM (the SigIgn mask of its status, where
  // bit n - 1 stands for signal n); whether it did.
  bool waitUntilIgnoringTerm() const {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
      std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
      for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigIgn:", 0) != 0) continue;
        const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
        if ((ignored >> (SIGTERM - 1)) & 1U) return true;
      }
      std::this_thread::sleep_for(milliseconds(2));
    }
    return false;
  }
  // The wait status once the child has ended (it is reaped then); nothing after the limit.
  std::optional<int> reap() {
    const std::optional<int> status = testing::waitForChildExit(pid_, std::chrono::seconds(10));
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
};

TEST(ProcessHandleTest, ARequestToEndEndsAProcessThatHonoursItAndTheWaitSeesTheEnd) {
  SleepingChild child(/*ignoreTerm=*/false);
  ASSERT_GT(child.pid(), 0);
  std::optional<ProcessHandle> handle = ProcessHandle::open(child.pid());
  ASSERT_TRUE(handle.has_value());
  EXPECT_EQ(handle->executable(), std::filesystem::read_symlink("/proc/self/exe").string());

  EXPECT_EQ(handle->waitForEnd(milliseconds(0)), ProcessEndWait::TimedOut) << "still running";
  EXPECT_EQ(handle->requestEnd(), ProcessResult::Ok);
  EXPECT_EQ(handle->waitForEnd(std::chrono::seconds(30)), ProcessEndWait::Ended)
      << "waited 30 s for the child to end on SIGTERM";
  // Ended but not yet reaped: no executable is reported for a process that no longer runs.
  EXPECT_FALSE(handle->executable().has_value());
  const std::optional<int> status = child.reap();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
  EXPECT_EQ(handle->requestEnd(), ProcessResult::NoSuchProcess) << "the process is gone";
}

TEST(ProcessHandleTest, AProcessThatIgnoresTheRequestOutlastsABoundedWaitUntilItIsKilled) {
  SleepingChild child(/*ignoreTerm=*/true);
  ASSERT_GT(child.pid(), 0);
  std::optional<ProcessHandle> handle = ProcessHandle::open(child.pid());
  ASSERT_TRUE(handle.has_value());
  ASSERT_TRUE(child.waitUntilIgnoringTerm()) << "waited 10 s for the child to ignore SIGTERM";
  ASSERT_EQ(handle->requestEnd(), ProcessResult::Ok);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(handle->waitForEnd(milliseconds(300)), ProcessEndWait::TimedOut);
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(300)) << "returned early";

  EXPECT_EQ(handle->kill(), ProcessResult::Ok);
  EXPECT_EQ(handle->waitForEnd(std::chrono::seconds(30)), ProcessEndWait::Ended)
      << "waited 30 s for the child to end on SIGKILL";
  const std::optional<int> status = child.reap();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
}

TEST(ProcessHandleTest, NoHandleOpensOnAnIdThatNamesNoProcess) {
  EXPECT_FALSE(ProcessHandle::open(0).has_value());
  EXPECT_FALSE(ProcessHandle::open(-5).has_value());
  // A child that has been reaped leaves its id unused (for a while at least).
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  ASSERT_TRUE(testing::waitForChildExit(pid).has_value());
  EXPECT_FALSE(ProcessHandle::open(pid).has_value());
}

}  // namespace
}  // namespace platform
