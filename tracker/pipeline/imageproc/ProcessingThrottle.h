// The frame's time budget: the pupil finder checks it before each circle search, and when more
// than Processing_MaxProcessTime has passed since the frame started (or since the last pause)
// it pauses for the throttle pause, so one long search never holds the processor for good. The
// frame thread reads the number of pauses of the frame for its load figure.
#pragma once

#include <cstdint>

#include "ProcessClock.h"

namespace vistrel {

class ProcessingThrottle {
 public:
  static constexpr std::int32_t kPauseMs = 100;

  explicit ProcessingThrottle(ProcessClock& clock) : clock_(clock) {}

  // Frame start: the start time := now, the pause count := 0.
  void StartFrame();
  // Pauses when the budget is spent (see above), counts the pause and restarts the frame start.
  void Check();

  void SetMaxProcessTimeMs(double ms) { maxProcessTimeMs_ = ms; }
  double frameStartMs() const { return frameStartMs_; }
  ProcessClock& clock() { return clock_; }
  std::int32_t pauseCount() const { return pauseCount_; }

 private:
  ProcessClock& clock_;
  double maxProcessTimeMs_ = 50.0;
  double frameStartMs_ = 0.0;  // restarted after each pause
  std::int32_t pauseCount_ = 0;
};

}  // namespace vistrel
