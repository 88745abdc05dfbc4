// The process-shared futex calls under the named semaphore and events: sleeping on a 32-bit
// word in shared memory until another process changes it and wakes the sleepers.
#pragma once

#include <atomic>
#include <cstdint>

#include "Deadline.h"

namespace platform::detail {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

enum class FutexWaitResult { WokenOrChanged, TimedOut };

// Sleeps while *word == expected, until woken or the deadline passes. Returns WokenOrChanged
// also for a spurious wake-up or a signal: the caller re-checks the word.
FutexWaitResult futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected,
                          const Deadline& deadline);

// Wakes every process and thread sleeping on `word`.
void futexWakeAll(std::atomic<std::uint32_t>& word);

}  // namespace platform::detail
