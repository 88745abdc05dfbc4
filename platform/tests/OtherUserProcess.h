// Test support: a second person logged in to the same computer. Runs a piece of the test in a
// forked child that has become another local user (user and group 65534, no other groups), so
// the test sees what that user's objects and files do to this user's programs. Making the
// switch needs root, as CI runs; elsewhere the child cannot start and the test is skipped.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace platform::testing {

// The user the child becomes.
inline constexpr uid_t kOtherUserId = 65534;

class OtherUserProcess {
 public:
  // True when this process may switch to another user (it runs as root).
  static bool canSwitchUser();

  // Forks; the child switches to kOtherUserId, runs `work`, writes its answer as one line and
  // then keeps running (so whatever `work` holds stays held) until this object goes.
  explicit OtherUserProcess(const std::function<std::string()>& work);
  OtherUserProcess(const OtherUserProcess&) = delete;
  OtherUserProcess& operator=(const OtherUserProcess&) = delete;
  // Lets the child end, and reaps it (killing it when it does not end within 10 s).
  ~OtherUserProcess();

  // The child's answer, or "<no answer>" when none came within `timeout` (or the child could
  // not become the other user: "<no user switch>").
  std::string answer(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  pid_t pid_ = -1;
  int fromChild_ = -1;
  int holdChild_ = -1;  // the child ends once this end is closed
  std::optional<std::string> answer_;
};

}  // namespace platform::testing
