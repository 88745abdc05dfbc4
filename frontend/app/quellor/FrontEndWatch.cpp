// Waiting for the front end to end, and listening to it meanwhile.
#include "FrontEndWatch.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace quellor {
namespace {

constexpr int kAskEveryMs = 200;
// A front end that has gone holds its end of the input no more: what it said is in the pipe and
// the end follows. Should another process hold that end too, what came before a pause this long
// is taken as all it said.
constexpr int kQuietMs = 1000;

// A pidfd of the process, -1 with errno set when there is none.
int openProcess(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  errno = ENOSYS;
  return -1;
#endif
}

bool processExists(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// What the front end says, line by line.
class FrontEndWords {
 public:
  // Reads what is there; false at the end of the input.
  bool readFrom(int fd) {
    char buffer[256];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) return errno == EINTR || errno == EAGAIN;
    if (got == 0) return false;
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] != '\n') {
        if (pending_.size() < 64) pending_.push_back(buffer[i]);
        continue;
      }
      take(pending_);
      pending_.clear();
    }
    return true;
  }
  bool hidden() const { return hidden_; }
  bool released() const { return released_; }
  bool saidAny() const { return saidAny_; }

 private:
  void take(const std::string& word) {
    if (word == "hidden") hidden_ = true;
    if (word == "shown") hidden_ = false;
    if (word == "released") released_ = true;
    saidAny_ = saidAny_ || word == "hidden" || word == "shown" || word == "released";
  }

  std::string pending_;
  bool hidden_ = false;
  bool released_ = false;
  bool saidAny_ = false;
};

// Reads all that is left of the input: until its end, or until nothing more comes for kQuietMs.
void readToTheEnd(FrontEndWords& words, int inputFd) {
  if (inputFd < 0) return;
  while (true) {
    pollfd input = {inputFd, POLLIN, 0};
    const int ready = poll(&input, 1, kQuietMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !words.readFrom(inputFd)) return;
  }
}

// The front end had gone before the watch could begin: it may die the very moment it has
// started Quellor and told it that the cursor is hidden. What it said before it went decides, as
// at the end of a watch; a process that said nothing was none to watch.
WatchEnd endOfAFrontEndAlreadyGone(int inputFd) {
  FrontEndWords words;
  readToTheEnd(words, inputFd);
  if (words.released()) return WatchEnd::Released;
  if (!words.saidAny()) return WatchEnd::NoSuchProcess;
  return words.hidden() ? WatchEnd::EndedWhileHidden : WatchEnd::EndedWhileShown;
}

}  // namespace

WatchEnd watchFrontEnd(pid_t pid, int inputFd) {
  const int process = openProcess(pid);
  if (process < 0 && (errno == ESRCH || !processExists(pid))) {
    return endOfAFrontEndAlreadyGone(inputFd);
  }
  FrontEndWords words;
  bool reading = inputFd >= 0;
  while (true) {
    pollfd watched[2] = {{process, POLLIN, 0}, {reading ? inputFd : -1, POLLIN, 0}};
    if (poll(watched, 2, process >= 0 ? -1 : kAskEveryMs) < 0) {
      // Never taken for an end: a watch that cannot wait asks again a little later.
      if (errno != EINTR) usleep(kAskEveryMs * 1000);
      continue;
    }
    if (watched[1].revents != 0) reading = words.readFrom(inputFd);
    if (words.released()) {
      if (process >= 0) close(process);
      return WatchEnd::Released;
    }
    const bool ended =
        process >= 0 ? (watched[0].revents & (POLLIN | POLLHUP)) != 0 : !processExists(pid);
    if (ended) break;
  }
  if (process >= 0) close(process);
  // Whatever it said before it ended and is still unread counts too.
  if (reading) readToTheEnd(words, inputFd);
  if (words.released()) return WatchEnd::Released;
  return words.hidden() ? WatchEnd::EndedWhileHidden : WatchEnd::EndedWhileShown;
}

}  // namespace quellor
