// A user who may not raise thread priorities is told apart from a real failure, so the tracker
// says nothing alarming on a person's ordinary account.
#include "ThreadPriority.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vistrel {
namespace {

// Runs `nice` for the calling thread in a child process as an ordinary user (nobody, when this
// test runs as root) and returns what SetThreadNice said there.
NiceResult niceAsOrdinaryUser(int nice) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && ::setresuid(65534, 65534, 65534) != 0) ::_exit(100);
    ::_exit(static_cast<int>(SetThreadNice(CurrentThreadId(), nice)));
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 100) << "the child could not become an ordinary user";
  return static_cast<NiceResult>(WEXITSTATUS(status));
}

// Lowering and raising are measured from the nice value the test runs at (a test command may
// run the tests at a nice value of its own), which the child inherits.
TEST(ThreadPriorityTest, AnOrdinaryUserMayLowerButNotRaiseAThreadsPriority) {
  errno = 0;
  const int current = ::getpriority(PRIO_PROCESS, 0);
  ASSERT_EQ(errno, 0) << "cannot read this thread's nice value";
  constexpr int kLowest = 19;
  constexpr int kHighest = -20;
  // The highest priority the tracker asks for, whenever that is above this thread's.
  const int raised = NiceValueOfPriority(3) < current ? NiceValueOfPriority(3) : current - 1;
  if (current > kHighest) {
    EXPECT_EQ(niceAsOrdinaryUser(raised), NiceResult::NotPermitted) << "from nice " << current;
  }
  if (current < kLowest) {
    EXPECT_EQ(niceAsOrdinaryUser(std::min(current + 5, kLowest)), NiceResult::Set)
        << "from nice " << current;
  }
  if (current == kHighest || current == kLowest) {
    GTEST_SKIP() << "the test runs at nice " << current << ": nothing to "
                 << (current == kLowest ? "lower" : "raise") << " it to";
  }
}

TEST(ThreadPriorityTest, AThreadThatIsGoneIsAFailure) {
  EXPECT_EQ(SetThreadNice(0x3fffffff, 0), NiceResult::Failed);
}

}  // namespace
}  // namespace vistrel
