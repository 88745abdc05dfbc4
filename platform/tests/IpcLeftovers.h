// Test support: finds and removes the named objects a test's processes left under its
// MORVANE_IPC_PREFIX. A process that was killed, or that still held an object when the test ended
// it, leaves the object's file behind, in this user's object folder or in /dev/shm (a later user
// would find it stale and start afresh); a test with a prefix of its own removes them when it
// ends, so that runs do not pile them up.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "ScopedEnvironment.h"
#include "platform/IpcName.h"

namespace platform::testing {

// The named objects under the prefix `rawPrefix` (none for an empty prefix).
inline std::vector<std::filesystem::path> ipcLeftovers(const std::string& rawPrefix) {
  std::vector<std::filesystem::path> found;
  if (rawPrefix.empty()) return found;
  // The prefix as it stands in the objects' file names (bytes a name may not hold are escaped).
  std::string prefix;
  {
    ScopedEnvironment environment;
    environment.set(kIpcPrefixVariable, rawPrefix.c_str());
    const std::optional<std::string> name = prefixedFileName("x");
    if (!name) return found;
    prefix = name->substr(0, name->size() - 2);
  }
  std::error_code error;
  for (const std::filesystem::path& folder :
       {ipcObjectFolder(), std::filesystem::path(kSharedMemoryFolder)}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    }
  }
  return found;
}

inline void removeIpcLeftovers(const std::string& rawPrefix) {
  std::error_code error;
  for (const std::filesystem::path& object : ipcLeftovers(rawPrefix)) {
    std::filesystem::remove(object, error);
  }
}

}  // namespace platform::testing
