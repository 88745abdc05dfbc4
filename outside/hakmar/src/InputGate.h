// What may act right now: the pauses the front end sets per source (clicks, movement), the stall
// that real mouse and keyboard input puts on eye control, and whether gestures may click on the
// loading process's own windows.
#pragma once

#include <array>
#include <mutex>

#include "hakmar/HakmarVocabulary.h"

namespace hakmar {

// Thread-safe. Times on the suite's clock (platform::nowMs()).
class InputGate {
 public:
  // source: Hakmar_Source, 0 = every source; what: 0 clicks and movement, 1 clicks, 2 movement.
  // False for numbers outside those.
  bool setPaused(int source, int what, bool paused);
  bool clicksPaused(Hakmar_Source source) const;
  bool movementPaused(Hakmar_Source source) const;

  // Eye control (movement and clicks) stalls until deadlineMs; the latest call counts, also when
  // it ends the stall earlier than an older one.
  void stallEyeUntil(double deadlineMs);
  bool eyeStalled(double nowMs) const;
  // Eye movement alone stalls until deadlineMs (a click key is down, or was just released).
  void stallEyeMovementUntil(double deadlineMs);
  bool eyeMovementStalled(double nowMs) const;

  void setClicksOnThisProcess(bool allowed);
  bool clicksOnThisProcess() const;

 private:
  static constexpr int kSources = 5;
  mutable std::mutex mutex_;
  std::array<bool, kSources> clicksPaused_{};
  std::array<bool, kSources> movementPaused_{};
  double eyeStallUntilMs_ = 0.0;
  double eyeMovementStallUntilMs_ = 0.0;
  bool clicksOnThisProcess_ = false;
};

}  // namespace hakmar
