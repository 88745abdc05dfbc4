// A mutex shared by name between processes, as the exchange library's guards of the shared
// block use it: owned by a thread, recursive, and "abandoned" when its owner thread or process
// dies while holding it.
//
// Ownership: a successful wait() (Acquired or Abandoned) makes the calling thread the owner;
// each successful wait must be matched by one release() on the same thread. Another thread's
// release() fails. Abandoned means the previous owner died holding the mutex: the caller owns
// it now (the mutex is usable as before) but what it guards may be half-written.
//
// Lifetime: the same rule as SharedSection (the object lives while any handle is open; a new
// first handle gets a fresh, unowned mutex). Destroying a handle does not release the mutex:
// when a thread of this process still owns it, the object is kept until the process ends, so
// other processes see it abandoned once the owner dies.
//
// Threads: one handle may be used by several threads at once (wait/release are thread-safe);
// create, move and destroy it on one thread.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/IpcTypes.h"
#include "platform/SharedSection.h"

namespace platform {

class NamedMutex {
 public:
  // Opens the live mutex `name` or creates it, unowned. status(): Created, OpenedExisting,
  // InvalidName or Failed.
  static NamedMutex createOrOpen(std::string_view name);
  // Opens the live mutex `name`; never creates one. status(): OpenedExisting, NotFound,
  // InvalidName or Failed.
  static NamedMutex openExisting(std::string_view name);

  // An invalid handle: status Failed; wait() fails, release() returns false.
  NamedMutex() = default;
  NamedMutex(NamedMutex&&) noexcept = default;
  NamedMutex& operator=(NamedMutex&& other) noexcept;
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;
  ~NamedMutex();

  OpenStatus status() const { return section_.status(); }
  // What stands at the name and whose it is, with status ForeignObject (SharedSection::refusal()).
  const std::string& refusal() const { return section_.refusal(); }
  bool isValid() const { return section_.isValid(); }

  // Waits up to `timeout` (0: just try; kWaitForever: no limit) to own the mutex. A thread that
  // already owns it gets it again at once (it must then release once more). The time is
  // measured on the monotonic clock. Returns Acquired, Abandoned, TimedOut, or Failed (invalid
  // handle, or a mutex left unusable).
  WaitResult wait(std::chrono::milliseconds timeout);

  // Releases one level of ownership. Returns false (and changes nothing) when the calling thread
  // does not own the mutex or the handle is invalid.
  bool release();

  // Removes the name when this handle is its object's last user (SharedSection).
  void removeNameIfLastUser() { section_.removeNameIfLastUser(); }

 private:
  void closeKeepingOwnedMemory();

  SharedSection section_;
};

}  // namespace platform
