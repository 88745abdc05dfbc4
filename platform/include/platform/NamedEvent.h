// An event shared by name between processes (the exchange library announces each new image in
// its triple buffer with an auto-reset one).
//
// An auto-reset event lets exactly one wait() through per set() and clears itself as it does; a
// manual-reset event stays set, letting every waiter through, until reset(). Setting a set event
// changes nothing. A waiter that is killed while waiting takes nothing with it.
//
// Lifetime: the same rule as SharedSection; a handle that opens a live event keeps its reset kind
// and state (the values passed to createOrOpen are then ignored, as on the system it mirrors).
//
// Threads: set/reset/wait are thread-safe on one handle; create, move and destroy on one thread.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/IpcTypes.h"
#include "platform/SharedSection.h"

namespace platform {

enum class EventReset { Auto, Manual };

class NamedEvent {
 public:
  // Opens the live event `name`, or creates it with `reset` kind, set when `initiallySet`.
  // status(): Created, OpenedExisting, InvalidName or Failed.
  static NamedEvent createOrOpen(std::string_view name, EventReset reset, bool initiallySet);
  // Opens the live event `name`; never creates one. status(): OpenedExisting, NotFound,
  // InvalidName or Failed.
  static NamedEvent openExisting(std::string_view name);

  // An invalid handle: status Failed; set/reset return false, wait() fails.
  NamedEvent() = default;
  NamedEvent(NamedEvent&&) noexcept = default;
  NamedEvent& operator=(NamedEvent&&) noexcept = default;
  NamedEvent(const NamedEvent&) = delete;
  NamedEvent& operator=(const NamedEvent&) = delete;
  ~NamedEvent() = default;

  OpenStatus status() const { return section_.status(); }
  // What stands at the name and whose it is, with status ForeignObject (SharedSection::refusal()).
  const std::string& refusal() const { return section_.refusal(); }
  bool isValid() const { return section_.isValid(); }

  // Sets the event and wakes its waiters (auto-reset: one of them gets through). Returns false
  // only for an invalid handle.
  bool set();
  // Clears the event. Returns false only for an invalid handle.
  bool reset();

  // Waits up to `timeout` (0: just test; kWaitForever: no limit; monotonic clock) for the event
  // to be set. Auto-reset: a successful wait clears it. Returns Acquired, TimedOut, or Failed
  // (invalid handle).
  WaitResult wait(std::chrono::milliseconds timeout);

  // Removes the name when this handle is its object's last user (SharedSection).
  void removeNameIfLastUser() { section_.removeNameIfLastUser(); }

 private:
  SharedSection section_;
};

}  // namespace platform
