// A pidfd-based handle on another process.
#include "platform/ProcessHandle.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace platform {
namespace {

// pidfd_open with no flags; it returns -1 on failure, and open() treats that as no handle.
int openPidfd(std::int32_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// True when the pidfd reports its process's end (readable), waiting at most timeoutMs.
// Empty on an error.
std::optional<bool> pollEnded(int pidfd, int timeoutMs) {
  // A pidfd polls readable once its process has ended, so any readiness is taken to mean the
  // process ended.
  pollfd entry{pidfd, POLLIN, 0};
  for (;;) {
    const int ready = poll(&entry, 1, timeoutMs);
    if (ready > 0) return true;
    if (ready == 0) return false;
    // EINTR retries with the full timeoutMs again, so signals can stretch one call past its
    // timeout.
    if (errno != EINTR) return std::nullopt;
  }
}

}  // namespace

std::optional<ProcessHandle> ProcessHandle::open(std::int32_t pid) {
  // Zero and negative ids, which kill() would read as process groups, are refused before any
  // syscall.
  if (pid <= 0) return std::nullopt;
  const int pidfd = openPidfd(pid);
  if (pidfd < 0) return std::nullopt;
  return ProcessHandle(pidfd, pid);
}

// The moved-from handle keeps -1 and 0, so its destructor and accessors see no descriptor.
ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : pidfd_(std::exchange(other.pidfd_, -1)), pid_(std::exchange(other.pid_, 0)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
  if (this != &other) {
    // The old descriptor is closed before the other handle's is taken, so it is not leaked.
    if (pidfd_ >= 0) ::close(pidfd_);
    pidfd_ = std::exchange(other.pidfd_, -1);
    pid_ = std::exchange(other.pid_, 0);
  }
  return *this;
}

ProcessHandle::~ProcessHandle() {
  if (pidfd_ >= 0) ::close(pidfd_);
}

std::optional<std::string> ProcessHandle::executable() const {
  if (pidfd_ < 0) return std::nullopt;
  // readlink does not add a terminator. A result that fills the whole 4096 bytes may be cut short,
  // so it is refused.
  std::string path(4096, '\0');
  const std::string link = "/proc/" + std::to_string(pid_) + "/exe";
  const ssize_t length = readlink(link.c_str(), path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return std::nullopt;
  path.resize(static_cast<std::size_t>(length));
  // The link was read by id: it belongs to the handle's process only if that one still runs now.
  const std::optional<bool> ended = pollEnded(pidfd_, 0);
  if (!ended || *ended) return std::nullopt;
  return path;
}

ProcessResult ProcessHandle::sendSignal(int signal) const {
  if (pidfd_ < 0) return ProcessResult::Failed;
  // Signalling through the pidfd reaches the process it was opened on even if its id has since
  // been reused. ESRCH means that process has gone.
  if (syscall(SYS_pidfd_send_signal, pidfd_, signal, nullptr, 0) == 0) return ProcessResult::Ok;
  switch (errno) {
    case ESRCH:
      return ProcessResult::NoSuchProcess;
    case EPERM:
      return ProcessResult::NotPermitted;
    default:
      return ProcessResult::Failed;
  }
}

ProcessResult ProcessHandle::requestEnd() const { return sendSignal(SIGTERM); }

ProcessResult ProcessHandle::kill() const { return sendSignal(SIGKILL); }

ProcessEndWait ProcessHandle::waitForEnd(std::chrono::milliseconds timeout) const {
  if (pidfd_ < 0) return ProcessEndWait::Failed;
  using Clock = std::chrono::steady_clock;
  // A negative timeout counts as zero: one poll that does not block, then TimedOut.
  const Clock::time_point giveUp = Clock::now() + std::max(timeout, std::chrono::milliseconds(0));
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUp - Clock::now());
    // The rest of the time is rounded up and capped at 1000 ms per poll. For 2500 ms that gives
    // 1000, 1000, then 500. Rounding up avoids a 0 ms poll while time is still left.
    const int waitMs = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 1000));
    const std::optional<bool> ended = pollEnded(pidfd_, waitMs);
    if (!ended) return ProcessEndWait::Failed;
    if (*ended) return ProcessEndWait::Ended;
    // The deadline is checked only after a poll that saw no end, so each call polls at least once.
    if (Clock::now() >= giveUp) return ProcessEndWait::TimedOut;
  }
}

}  // namespace platform
