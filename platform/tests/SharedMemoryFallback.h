// Test support: this user's named objects in /dev/shm, where they live when the user has no
// private run-time folder, so that a test can show what another user's object under one of the
// names does there. Unsets XDG_RUNTIME_DIR for as long as it lives (children started meanwhile
// inherit that); a machine that gives this user a session folder in /run/user keeps the objects
// there, and such a test is then skipped.
// Without a run-time folder, a Qt program started meanwhile makes one in the temporary folder
// (runtime-<user>): TMPDIR names a folder of this object's for as long as it lives, removed with
// it, so that nothing of it stays in /tmp.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "ScopedEnvironment.h"
#include "platform/IpcName.h"

namespace platform::testing {

class SharedMemoryFallback {
 public:
  SharedMemoryFallback() {
    environment_.set("XDG_RUNTIME_DIR", nullptr);
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "morvane-no-runtime-XXXXXX").string();
    if (!error && mkdtemp(pattern.data()) != nullptr) {
      temporaryFolder_ = pattern;
      environment_.set("TMPDIR", temporaryFolder_.c_str());
    }
  }
  SharedMemoryFallback(const SharedMemoryFallback&) = delete;
  SharedMemoryFallback& operator=(const SharedMemoryFallback&) = delete;
  ~SharedMemoryFallback() {
    std::error_code ignored;
    if (!temporaryFolder_.empty()) std::filesystem::remove_all(temporaryFolder_, ignored);
  }

  // True when the objects now live in /dev/shm.
  bool inEffect() const { return ipcObjectFolder() == kSharedMemoryFolder; }

 private:
  ScopedEnvironment environment_;
  std::string temporaryFolder_;
};

}  // namespace platform::testing
