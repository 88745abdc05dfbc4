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
      if (pending_ == "hidden") hidden_ = true;
      if (pending_ == "shown") hidden_ = false;
      if (pending_ == "released") released_ = true;
      pending_.clear();
    }
    return true;
  }
  bool hidden() const { return hidden_; }
  bool released() const { return released_; }

 private:
  std::string pending_;
  bool hidden_ = false;
  bool released_ = false;
};

}  // namespace

WatchEnd watchFrontEnd(pid_t pid, int inputFd) {
  const int process = openProcess(pid);
  if (process < 0 && errno == ESRCH) return WatchEnd::NoSuchProcess;
  if (process < 0 && !processExists(pid)) return WatchEnd::NoSuchProcess;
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
  return words.hidden() ? WatchEnd::EndedWhileHidden : WatchEnd::EndedWhileShown;
}

}  // namespace quellor
