// Result types shared by the named shared sections and kernel objects through which the
// processes of the suite (tracker, exchange library clients, front end) cooperate.
#pragma once

#include <chrono>

namespace platform {

// How opening a named section or kernel object went.
enum class OpenStatus {
  Created,         // No live object had this name: this handle started a fresh one.
  OpenedExisting,  // Another live handle (in this or another process) already held it.
  NotFound,        // openExisting(): no live object has this name.
  InvalidName,     // The name cannot be a shared-memory name (empty, or too long once made safe).
  Failed,          // The system refused (permissions, memory, a size that does not fit, ...).
  ForeignObject,   // The name holds something that is not the user's own object: another user's
                   // object, one that other users may open, or anything but a plain file (a
                   // folder, a link, a FIFO, a socket, a device). It is refused and never used
                   // (SharedSection::refusal() says what it is and whose).
};

// How a wait on a named kernel object ended.
enum class WaitResult {
  Acquired,   // The object was signalled (mutex: the calling thread now owns it).
  Abandoned,  // Mutex only: its owner died holding it; the calling thread now owns it and the
              // data it guards may be half-written.
  TimedOut,   // The time-out passed first; nothing changed.
  Failed,     // Invalid handle (failed, moved-from) or an error from the system; nothing changed.
};

// A time-out meaning "wait until signalled, however long it takes".
inline constexpr std::chrono::milliseconds kWaitForever = std::chrono::milliseconds::max();

}  // namespace platform
