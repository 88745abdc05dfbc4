// Test support: waits until a thread sleeps in a given system call (a futex wait for a mutex,
// condition variable, semaphore or named event; a file lock; a pause between polls), as read
// from /proc, so a test can act on a wait that is under way instead of guessing how long the
// thread takes to get there.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>

namespace platform::testing {

// Whether `thread` of `process` was seen sleeping in one of `calls` (system call numbers)
// within `limit`; the first word of /proc/<process>/task/<thread>/syscall is the number of the
// call a sleeping thread is in.
inline bool waitUntilInSystemCall(pid_t process, pid_t thread, std::initializer_list<long> calls,
                                  std::chrono::milliseconds limit) {
  const std::string file =
      "/proc/" + std::to_string(process) + "/task/" + std::to_string(thread) + "/syscall";
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  while (true) {
    std::string call;
    std::ifstream(file) >> call;
    if (std::any_of(calls.begin(), calls.end(),
                    [&](long number) { return call == std::to_string(number); })) {
      return true;
    }
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Whether `thread` of `process` was seen in a futex wait within `limit`.
inline bool waitUntilInFutexWait(pid_t process, pid_t thread, std::chrono::milliseconds limit) {
  return waitUntilInSystemCall(process, thread, {SYS_futex}, limit);
}

}  // namespace platform::testing
