// Named auto-reset and manual-reset events: a state word in a named shared object, slept on with
// a futex, so a waiter that dies holds nothing.
#include "platform/NamedEvent.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Futex.h"

namespace platform {
namespace {

// The futex word: bit 0 is "set"; the bits above count the sets. A manual-reset waiter that
// finds the count moved on was released by a set, even if a reset followed before it woke.
constexpr std::uint32_t kSetBit = 1;
constexpr std::uint32_t kOneSet = 2;

struct EventState {
  std::atomic<std::uint32_t> word;
  std::uint32_t manualReset;  // Fixed at creation.
  std::atomic<std::uint32_t> waiters;
  std::uint32_t reserved;
};
static_assert(sizeof(EventState) == 16);
static_assert(offsetof(EventState, word) == 0);
static_assert(offsetof(EventState, manualReset) == 4);
static_assert(offsetof(EventState, waiters) == 8);

struct Creation {
  EventReset reset;
  bool initiallySet;
};

bool initialiseEvent(std::byte* data, std::size_t, const void* context) {
  const auto* creation = static_cast<const Creation*>(context);
  auto* state = reinterpret_cast<EventState*>(data);
  state->manualReset = creation->reset == EventReset::Manual ? 1 : 0;
  state->word.store(creation->initiallySet ? kSetBit : 0);
  return true;
}

EventState& eventStateIn(const SharedSection& section) {
  return *reinterpret_cast<EventState*>(section.data());
}

// Lets the caller through when the event is set (clearing it for an auto-reset event).
bool tryPass(EventState& state, std::uint32_t& word) {
  word = state.word.load();
  while ((word & kSetBit) != 0) {
    if (state.manualReset != 0) return true;
    if (state.word.compare_exchange_weak(word, word & ~kSetBit)) return true;
  }
  return false;
}

}  // namespace

NamedEvent NamedEvent::createOrOpen(std::string_view name, EventReset reset, bool initiallySet) {
  NamedEvent event;
  const Creation creation{reset, initiallySet};
  event.section_ =
      SharedSection::open(IpcKind::Event, name, sizeof(EventState),
                          SharedSection::OpenMode::CreateOrOpen, &initialiseEvent, &creation);
  return event;
}

NamedEvent NamedEvent::openExisting(std::string_view name) {
  NamedEvent event;
  event.section_ = SharedSection::open(IpcKind::Event, name, sizeof(EventState),
                                       SharedSection::OpenMode::OpenExisting);
  return event;
}

bool NamedEvent::set() {
  if (!isValid()) return false;
  EventState& state = eventStateIn(section_);
  std::uint32_t word = state.word.load();
  do {
    if ((word & kSetBit) != 0) return true;
  } while (!state.word.compare_exchange_weak(word, (word + kOneSet) | kSetBit));
  // Every sleeper is woken; for an auto-reset event they race and one clears it. Waking just one
  // would lose the set if that one were killed before clearing it.
  if (state.waiters.load() > 0) detail::futexWakeAll(state.word);
  return true;
}

bool NamedEvent::reset() {
  if (!isValid()) return false;
  eventStateIn(section_).word.fetch_and(~kSetBit);
  return true;
}

WaitResult NamedEvent::wait(std::chrono::milliseconds timeout) {
  if (!isValid()) return WaitResult::Failed;
  EventState& state = eventStateIn(section_);
  const detail::Deadline deadline(timeout);
  std::uint32_t word = 0;
  if (tryPass(state, word)) return WaitResult::Acquired;
  if (timeout.count() <= 0) return WaitResult::TimedOut;
  const std::uint32_t setsAtStart = word >> 1;
  for (;;) {
    state.waiters.fetch_add(1);
    const auto woken = detail::futexWait(state.word, word, deadline);
    state.waiters.fetch_sub(1);
    if (tryPass(state, word)) return WaitResult::Acquired;
    if (state.manualReset != 0 && (word >> 1) != setsAtStart) return WaitResult::Acquired;
    if (woken == detail::FutexWaitResult::TimedOut) return WaitResult::TimedOut;
  }
}

}  // namespace platform
