// Pauses, stalls and the own-process click switch.
#include "InputGate.h"

namespace hakmar {

// Source 0 runs the loop over every index, including 0 itself; any other source touches only its
// own entry. Example: setPaused(0, 1, true) pauses clicks of all sources and leaves movement
// alone. Out-of-range numbers return false before locking.
bool InputGate::setPaused(int source, int what, bool paused) {
  if (source < 0 || source >= kSources || what < 0 || what > 2) return false;
  std::lock_guard lock(mutex_);
  for (int s = 0; s < kSources; ++s) {
    if (source != 0 && s != source) continue;
    if (what == 0 || what == 1) clicksPaused_[s] = paused;
    if (what == 0 || what == 2) movementPaused_[s] = paused;
  }
  return true;
}

// A source outside the array reads as not paused.
bool InputGate::clicksPaused(Hakmar_Source source) const {
  std::lock_guard lock(mutex_);
  return source >= 0 && source < kSources && clicksPaused_[source];
}

bool InputGate::movementPaused(Hakmar_Source source) const {
  std::lock_guard lock(mutex_);
  return source >= 0 && source < kSources && movementPaused_[source];
}

void InputGate::stallEyeUntil(double deadlineMs) {
  std::lock_guard lock(mutex_);
  eyeStallUntilMs_ = deadlineMs;
}

// The test is strict: at nowMs equal to the deadline the stall is over. The initial 0 leaves any
// positive time unstalled.
bool InputGate::eyeStalled(double nowMs) const {
  std::lock_guard lock(mutex_);
  return nowMs < eyeStallUntilMs_;
}

void InputGate::stallEyeMovementUntil(double deadlineMs) {
  std::lock_guard lock(mutex_);
  eyeMovementStallUntilMs_ = deadlineMs;
}

// A full eye stall stops movement too, so either deadline is enough.
bool InputGate::eyeMovementStalled(double nowMs) const {
  std::lock_guard lock(mutex_);
  return nowMs < eyeMovementStallUntilMs_ || nowMs < eyeStallUntilMs_;
}

void InputGate::setClicksOnThisProcess(bool allowed) {
  std::lock_guard lock(mutex_);
  clicksOnThisProcess_ = allowed;
}

bool InputGate::clicksOnThisProcess() const {
  std::lock_guard lock(mutex_);
  return clicksOnThisProcess_;
}

}  // namespace hakmar
