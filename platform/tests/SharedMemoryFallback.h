// Test support: this user's named objects in /dev/shm, where they live when the user has no
// private run-time folder, so that a test can show what another user's object under one of the
// names does there. Unsets XDG_RUNTIME_DIR for as long as it lives (children started meanwhile
// inherit that); a machine that gives this user a session folder in /run/user keeps the objects
// there, and such a test is then skipped.
#pragma once

#include "ScopedEnvironment.h"
#include "platform/IpcName.h"

namespace platform::testing {

class SharedMemoryFallback {
 public:
  SharedMemoryFallback() { environment_.set("XDG_RUNTIME_DIR", nullptr); }
  // True when the objects now live in /dev/shm.
  bool inEffect() const { return ipcObjectFolder() == kSharedMemoryFolder; }

 private:
  ScopedEnvironment environment_;
};

}  // namespace platform::testing
