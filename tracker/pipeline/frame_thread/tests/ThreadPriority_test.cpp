// A user who may not raise thread priorities is told apart from a real failure, so the tracker
// says nothing alarming on a person's ordinary account.
#include "ThreadPriority.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(ThreadPriorityTest, AnOrdinaryUserMayLowerButNotRaiseAThreadsPriority) {
  EXPECT_EQ(niceAsOrdinaryUser(NiceValueOfPriority(3)), NiceResult::NotPermitted);
  EXPECT_EQ(niceAsOrdinaryUser(5), NiceResult::Set);
}

TEST(ThreadPriorityTest, AThreadThatIsGoneIsAFailure) {
  EXPECT_EQ(SetThreadNice(0x3fffffff, 0), NiceResult::Failed);
}

}  // namespace
}  // namespace vistrel
