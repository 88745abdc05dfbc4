// Test support: removes the named objects a test's processes left under its MORVANE_IPC_PREFIX.
// A process that was killed, or that still held an object when the test ended it, leaves the
// object's file behind, in this user's object folder or in /dev/shm (a later user would find it
// stale and start afresh); a test with a prefix of its own removes them when it ends, so that runs
// do not pile them up.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "ScopedEnvironment.h"
#include "platform/IpcName.h"

namespace platform::testing {

inline void removeIpcLeftovers(const std::string& rawPrefix) {
  if (rawPrefix.empty()) return;
  // The prefix as it stands in the objects' file names (bytes a name may not hold are escaped).
  std::string prefix;
  {
    ScopedEnvironment environment;
    environment.set(kIpcPrefixVariable, rawPrefix.c_str());
    const std::optional<std::string> name = prefixedFileName("x");
    if (!name) return;
    prefix = name->substr(0, name->size() - 2);
  }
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
