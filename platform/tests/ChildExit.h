// Test support: waits for a forked child process to end, never longer than a limit, so a child
// that hangs fails the test that waits for it instead of hanging it until CTest kills it.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

namespace platform::testing {

// The child's wait status once it ended; nothing when it did not end within `limit`, in which
// case it is killed and reaped.
inline std::optional<int> waitForChildExit(
    pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() > giveUp) {
      kill(pid, SIGKILL);
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The exit code of a child that ended normally within `limit`; nothing otherwise.
inline std::optional<int> childExitCode(
    pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const std::optional<int> status = waitForChildExit(pid, limit);
  if (!status || !WIFEXITED(*status)) return std::nullopt;
  return WEXITSTATUS(*status);
}

}  // namespace platform::testing
