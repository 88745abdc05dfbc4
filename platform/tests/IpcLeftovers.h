// Test support: removes the named objects a test's processes left under its MORVANE_IPC_PREFIX.
// A process that was killed, or that still held an object when the test ended it, leaves the
// object's file behind, in this user's object folder or in /dev/shm (a later user would find it
// stale and start afresh); a test with a prefix of its own removes them when it ends, so that runs
// do not pile them up.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/IpcName.h"

namespace platform::testing {

// The named objects under `prefix` (none for an empty prefix).
inline std::vector<std::filesystem::path> ipcLeftovers(const std::string& prefix) {
  std::vector<std::filesystem::path> found;
  if (prefix.empty()) return found;
  std::error_code error;
  for (const std::filesystem::path& folder :
       {ipcObjectFolder(), std::filesystem::path(kSharedMemoryFolder)}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    }
  }
  return found;
}

inline void removeIpcLeftovers(const std::string& prefix) {
  std::error_code error;
  for (const std::filesystem::path& object : ipcLeftovers(prefix)) {
    std::filesystem::remove(object, error);
  }
}

}  // namespace platform::testing
