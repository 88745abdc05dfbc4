// A forked child of the test that runs as another local user; see OtherUserProcess.h.
#include "OtherUserProcess.h"

#include <grp.h>
#include <poll.h>
#include <unistd.h>

#include "ChildExit.h"

namespace platform::testing {

// Only an effective uid of 0 is checked; no other privilege is looked at.
bool OtherUserProcess::canSwitchUser() { return geteuid() == 0; }

OtherUserProcess::OtherUserProcess(const std::function<std::string()>& work) {
  int answerPipe[2];
  int holdPipe[2];
  // On a failed pipe pid_ and both descriptors stay -1, so answer() gives "<no answer>" and the
  // destructor does nothing.
  if (pipe(answerPipe) != 0) return;
  if (pipe(holdPipe) != 0) {
    close(answerPipe[0]);
    close(answerPipe[1]);
    return;
  }
  // When fork fails, pid_ is -1 and the parent path below still runs: with no writer left,
  // answer() reads end of file and the destructor skips the reap.
  pid_ = fork();
  if (pid_ == 0) {
    close(answerPipe[0]);
    close(holdPipe[1]);
    std::string line = "<no user switch>";
    // Groups and gid are dropped before the uid, since once the uid is no longer 0 the child could
    // not change them.
    if (setgroups(0, nullptr) == 0 && setresgid(kOtherUserId, kOtherUserId, kOtherUserId) == 0 &&
        setresuid(kOtherUserId, kOtherUserId, kOtherUserId) == 0) {
      line = work();
    }
    line += '\n';
    if (write(answerPipe[1], line.data(), line.size()) < 0) _exit(1);
    char byte = 0;
    // Blocks until the parent closes holdChild_ (read returns 0) or the read fails, so what work
    // holds stays held until then.
    while (read(holdPipe[0], &byte, 1) > 0) {
    }
    // _exit keeps the forked copy from running the test's exit handlers and static destructors.
    _exit(0);
  }
  close(answerPipe[1]);
  close(holdPipe[0]);
  fromChild_ = answerPipe[0];
  holdChild_ = holdPipe[1];
}

OtherUserProcess::~OtherUserProcess() {
  // Closing the hold end first lets the child see end of file and exit, so the wait normally
  // returns soon.
  if (holdChild_ >= 0) close(holdChild_);
  if (fromChild_ >= 0) close(fromChild_);
  if (pid_ <= 0) return;
  waitForChildExit(pid_, std::chrono::seconds(10));
}

std::string OtherUserProcess::answer(std::chrono::milliseconds timeout) {
  // The first full line is cached, so later calls return it without reading.
  if (answer_) return *answer_;
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (fromChild_ >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return "<no answer>";
    pollfd ready{fromChild_, POLLIN, 0};
    // A poll time-out or error loops back, where the deadline check ends the wait.
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char byte = 0;
    // End of file or a read error gives "<no answer>"; a partial line is dropped and not cached.
    if (read(fromChild_, &byte, 1) != 1) return "<no answer>";
    if (byte == '\n') {
      answer_ = line;
      return line;
    }
    line += byte;
  }
  return "<no answer>";
}

}  // namespace platform::testing
