// Named semaphores: a count in a named shared object, changed with atomic compare-and-swap and
// slept on with a futex, so a waiter that dies holds nothing.
#include "platform/NamedSemaphore.h"

#include <atomic>
#include <cstddef>

#include "Futex.h"

namespace platform {
namespace {

struct SemaphoreState {
  std::atomic<std::uint32_t> count;    // The futex word; 0..maximum.
  std::uint32_t maximum;               // Fixed at creation.
  std::atomic<std::uint32_t> waiters;  // Sleepers (a killed one leaves it high: harmless).
  std::uint32_t reserved;
};
static_assert(sizeof(SemaphoreState) == 16);
static_assert(offsetof(SemaphoreState, count) == 0);
static_assert(offsetof(SemaphoreState, maximum) == 4);
static_assert(offsetof(SemaphoreState, waiters) == 8);

struct Counts {
  std::int32_t initial;
  std::int32_t maximum;
};

bool initialiseSemaphore(std::byte* data, std::size_t, const void* context) {
  const auto* counts = static_cast<const Counts*>(context);
  auto* state = reinterpret_cast<SemaphoreState*>(data);
  state->count.store(static_cast<std::uint32_t>(counts->initial));
  state->maximum = static_cast<std::uint32_t>(counts->maximum);
  return true;
}

SemaphoreState& semaphoreStateIn(const SharedSection& section) {
  return *reinterpret_cast<SemaphoreState*>(section.data());
}

bool tryTake(SemaphoreState& state) {
  std::uint32_t count = state.count.load();
  while (count > 0) {
    if (state.count.compare_exchange_weak(count, count - 1)) return true;
  }
  return false;
}

}  // namespace

NamedSemaphore NamedSemaphore::createOrOpen(std::string_view name, std::int32_t initialCount,
                                            std::int32_t maximumCount) {
  NamedSemaphore semaphore;
  if (maximumCount < 1 || initialCount < 0 || initialCount > maximumCount) {
    // Opening with no size creates nothing: InvalidName for a bad name, Failed otherwise.
    semaphore.section_ =
        SharedSection::open(IpcKind::Semaphore, name, 0, SharedSection::OpenMode::OpenExisting);
    return semaphore;
  }
  const Counts counts{initialCount, maximumCount};
  semaphore.section_ =
      SharedSection::open(IpcKind::Semaphore, name, sizeof(SemaphoreState),
                          SharedSection::OpenMode::CreateOrOpen, &initialiseSemaphore, &counts);
  return semaphore;
}

NamedSemaphore NamedSemaphore::openExisting(std::string_view name) {
  NamedSemaphore semaphore;
  semaphore.section_ = SharedSection::open(IpcKind::Semaphore, name, sizeof(SemaphoreState),
                                           SharedSection::OpenMode::OpenExisting);
  return semaphore;
}

WaitResult NamedSemaphore::wait(std::chrono::milliseconds timeout) {
  if (!isValid()) return WaitResult::Failed;
  SemaphoreState& state = semaphoreStateIn(section_);
  const detail::Deadline deadline(timeout);
  for (;;) {
    if (tryTake(state)) return WaitResult::Acquired;
    if (timeout.count() <= 0) return WaitResult::TimedOut;
    state.waiters.fetch_add(1);
    const auto woken = detail::futexWait(state.count, 0, deadline);
    state.waiters.fetch_sub(1);
    if (woken == detail::FutexWaitResult::TimedOut) {
      return tryTake(state) ? WaitResult::Acquired : WaitResult::TimedOut;
    }
  }
}

bool NamedSemaphore::release(std::int32_t count) {
  if (!isValid() || count < 1) return false;
  SemaphoreState& state = semaphoreStateIn(section_);
  const auto added = static_cast<std::uint32_t>(count);
  std::uint32_t current = state.count.load();
  do {
    if (added > state.maximum || current > state.maximum - added) return false;
  } while (!state.count.compare_exchange_weak(current, current + added));
  // Every sleeper is woken, not just `count` of them: one that was woken and then killed before
  // taking its unit would otherwise leave the others asleep beside a positive count.
  if (state.waiters.load() > 0) detail::futexWakeAll(state.count);
  return true;
}

}  // namespace platform
