// Test support: removes the named objects a test's processes left under its MORVANE_IPC_PREFIX.
// A process that was killed, or that still held an object when the test ended it, leaves the
// object's file behind, in this user's object folder or in /dev/shm (a later user would find it
// stale and start afresh); a test with a prefix of its own removes them when it ends, so that runs
// do not pile them up.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/IpcName.h"

namespace platform::testing {

inline void removeIpcLeftovers(const std::string& prefix) {
  if (prefix.empty()) return;
  std::error_code error;
  for (const std::filesystem::path& folder :
       {ipcObjectFolder(), std::filesystem::path(kSharedMemoryFolder)}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (entry.path().filename().string().starts_with(prefix)) {
        std::filesystem::remove(entry.path(), error);
      }
    }
  }
}

}  // namespace platform::testing
