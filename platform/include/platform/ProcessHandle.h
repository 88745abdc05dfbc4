// A handle on another running process that stays bound to that very process, even when it ends
// and its id is given to a new one (a Linux pidfd): what its executable is, asking it to end,
// ending it, and waiting a bounded time for its end. The front end uses it to end the tracker
// safely: check that the process really is the tracker, ask it to close, and wait until it has
// let the device go.
//
// Threads: one handle is used by one thread at a time; different handles are independent.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// How a request to a process went.
enum class ProcessResult {
  Ok,
  NoSuchProcess,  // it has ended (or never existed)
  NotPermitted,   // it belongs to another user and this process may not signal it
  Failed,         // invalid (moved-from) handle, or another error from the system
};

// How a wait for a process's end went.
enum class ProcessEndWait {
  Ended,     // the process has ended (a zombie not yet reaped by its parent counts as ended)
  TimedOut,  // it still runs after the time-out
  Failed,    // invalid handle or an error from the system
};

class ProcessHandle {
 public:
  // A handle on the process with this id; empty when no such process exists or the system
  // refuses the handle.
  static std::optional<ProcessHandle> open(std::int32_t pid);

  ProcessHandle(ProcessHandle&& other) noexcept;
  ProcessHandle& operator=(ProcessHandle&& other) noexcept;
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;
  ~ProcessHandle();

  std::int32_t pid() const { return pid_; }

  // The absolute path of the process's executable, read while the handle's process still runs,
  // so it never describes a later process that was given the same id. Empty when the process
  // has ended or its executable cannot be read.
  std::optional<std::string> executable() const;

  // Asks the process to end in order (SIGTERM: a program that handles it saves and closes).
  ProcessResult requestEnd() const;
  // Ends the process at once (SIGKILL).
  ProcessResult kill() const;

  // Waits until the process has ended, at most `timeout`; returns at once when it has already.
  ProcessEndWait waitForEnd(std::chrono::milliseconds timeout) const;

 private:
  ProcessHandle(int pidfd, std::int32_t pid) : pidfd_(pidfd), pid_(pid) {}
  ProcessResult sendSignal(int signal) const;

  int pidfd_ = -1;
  std::int32_t pid_ = 0;
};

}  // namespace platform
