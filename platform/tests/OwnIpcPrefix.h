// Test support: a MORVANE_IPC_PREFIX of a test's own, made by extending the prefix the run gave
// (the test command's, or none), never by replacing it: the run's prefix, and its clean-up, then
// cover everything the test makes. The run's prefix is the one this process found when it first
// asked (runPrefix()), before any test set its own.
#pragma once

#include <cstdlib>
#include <string>

#include "IpcLeftovers.h"
#include "platform/IpcName.h"

namespace platform::testing {

// The prefix the run gave this process; read once, at the first call.
inline const std::string& runPrefix() {
  static const std::string run = [] {
    const char* value = std::getenv(kIpcPrefixVariable);
    return value != nullptr ? std::string(value) : std::string();
  }();
  return run;
}

// The run's prefix followed by `ownPart` (letters, digits, '-', '_' and '.').
inline std::string runPrefixFollowedBy(const std::string& ownPart) { return runPrefix() + ownPart; }

// Sets the prefix back to the run's (unset when the run gave none).
inline void restoreRunPrefix() {
  if (runPrefix().empty()) {
    unsetenv(kIpcPrefixVariable);
  } else {
    setenv(kIpcPrefixVariable, runPrefix().c_str(), 1);
  }
}

// The prefix of one test: the run's followed by `ownPart` while it lives, in this process and the
// children it starts. When it goes, the run's prefix is back, and whatever the test's processes
// left under the test's prefix (a killed holder's object) is removed.
class OwnIpcPrefix {
 public:
  explicit OwnIpcPrefix(const std::string& ownPart) : prefix_(runPrefixFollowedBy(ownPart)) {
    setenv(kIpcPrefixVariable, prefix_.c_str(), 1);
  }
  OwnIpcPrefix(const OwnIpcPrefix&) = delete;
  OwnIpcPrefix& operator=(const OwnIpcPrefix&) = delete;
  ~OwnIpcPrefix() {
    restoreRunPrefix();
    removeIpcLeftovers(prefix_);
  }

  const std::string& prefix() const { return prefix_; }

 private:
  std::string prefix_;
};

}  // namespace platform::testing
