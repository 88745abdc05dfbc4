// A counting semaphore shared by name between processes (the exchange library's calibration
// request box is guarded by one with initial count 1 and maximum 1).
//
// wait() takes one unit of the count, release(n) gives n back; nobody owns a unit, so any
// thread or process may release. The count never passes the maximum given at creation. A waiter
// that is killed while waiting takes nothing with it.
//
// Lifetime: the same rule as SharedSection; a handle that opens a live semaphore keeps its count
// and maximum (the values passed to createOrOpen are then ignored, as on the system it mirrors).
//
// Threads: wait/release are thread-safe on one handle; create, move and destroy on one thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/IpcTypes.h"
#include "platform/SharedSection.h"

namespace platform {

class NamedSemaphore {
 public:
  // Opens the live semaphore `name`, or creates it with `initialCount` of `maximumCount`.
  // status(): Created, OpenedExisting, InvalidName, or Failed (also when creating it with
  // maximumCount < 1 or initialCount outside 0..maximumCount).
  static NamedSemaphore createOrOpen(std::string_view name, std::int32_t initialCount,
                                     std::int32_t maximumCount);
  // Opens the live semaphore `name`; never creates one. status(): OpenedExisting, NotFound,
  // InvalidName or Failed.
  static NamedSemaphore openExisting(std::string_view name);

  // An invalid handle: status Failed; wait() fails, release() returns false.
  NamedSemaphore() = default;
  NamedSemaphore(NamedSemaphore&&) noexcept = default;
  NamedSemaphore& operator=(NamedSemaphore&&) noexcept = default;
  NamedSemaphore(const NamedSemaphore&) = delete;
  NamedSemaphore& operator=(const NamedSemaphore&) = delete;
  ~NamedSemaphore() = default;

  OpenStatus status() const { return section_.status(); }
  // What stands at the name and whose it is, with status ForeignObject (SharedSection::refusal()).
  const std::string& refusal() const { return section_.refusal(); }
  bool isValid() const { return section_.isValid(); }

  // Waits up to `timeout` (0: just try; kWaitForever: no limit; monotonic clock) for the count
  // to be above zero and takes one. Returns Acquired, TimedOut, or Failed (invalid handle).
  WaitResult wait(std::chrono::milliseconds timeout);

  // Adds `count` (>= 1) and wakes waiters. Returns false and changes nothing when the count
  // would pass the maximum, when count < 1, or when the handle is invalid.
  bool release(std::int32_t count = 1);

  // Removes the name when this handle is its object's last user (SharedSection).
  void removeNameIfLastUser() { section_.removeNameIfLastUser(); }

 private:
  SharedSection section_;
};

}  // namespace platform
