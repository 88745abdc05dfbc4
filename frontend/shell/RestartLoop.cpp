// The restart loop and the registry of per-pass resets.
#include "RestartLoop.h"

#include <mutex>
#include <vector>

#include "ApplicationLoop.h"
#include "RavixExitCodes.h"
#include "ShellGlobals.h"

namespace ravix {
namespace {

// Guarded by a mutex because registrations can come from any thread before the loop runs; resets
// run in the order they were registered.
struct ResetRegistry {
  std::mutex lock;
  std::vector<std::function<void()>> resets;
};

// A function-local static is built on its first call, so a registration made while another file's
// statics are initialised finds the registry ready, whatever the initialisation order.
ResetRegistry& registry() {
  static ResetRegistry instance;
  return instance;
}

}  // namespace

void registerPassReset(std::function<void()> reset) {
  ResetRegistry& resets = registry();
  std::lock_guard guard(resets.lock);
  resets.resets.push_back(std::move(reset));
}

// The lock is held while the resets run, so a reset must not call registerPassReset.
void resetPassState() {
  resetShellGlobals();
  forgetApplicationEventLoopExit();
  ResetRegistry& resets = registry();
  std::lock_guard guard(resets.lock);
  for (const std::function<void()>& reset : resets.resets) reset();
}

// For passes returning 12, 12, 0 the pass sees false, true, true and the loop returns 0.
int runRestartLoop(const std::function<int(bool restartedByLoop)>& pass) {
  bool restarted = false;
  for (;;) {
    resetPassState();
    const int code = pass(restarted);
    if (code != static_cast<int>(RavixExitCode::Restart)) return code;
    restarted = true;
  }
}

}  // namespace ravix
