// Process-shared futex waits (absolute CLOCK_MONOTONIC deadline) and wake-ups.
#include "Futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace platform::detail {

FutexWaitResult futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected,
                          const Deadline& deadline) {
  // FUTEX_WAIT_BITSET takes an absolute time-out on CLOCK_MONOTONIC; not FUTEX_PRIVATE_FLAG, as
  // the word is shared with other processes.
  const timespec* at = deadline.isForever() ? nullptr : &deadline.at();
  const long rc = syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_BITSET,
                          expected, at, nullptr, FUTEX_BITSET_MATCH_ANY);
  if (rc == -1 && errno == ETIMEDOUT) return FutexWaitResult::TimedOut;
  return FutexWaitResult::WokenOrChanged;
}

void futexWakeAll(std::atomic<std::uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE, INT_MAX, nullptr, nullptr,
          0);
}

}  // namespace platform::detail
