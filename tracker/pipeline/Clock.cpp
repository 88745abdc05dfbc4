// The tracker's millisecond clock over the suite's monotonic clock.
#include "pipeline/Clock.h"

#include <chrono>

namespace vistrel {
namespace {

double MonotonicNowMs() {
  using Milliseconds = std::chrono::duration<double, std::milli>;
  return Milliseconds(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double StartMs() {
  static const double start = MonotonicNowMs();
  return start;
}

// Fixes the start during static initialisation, before the frame thread exists.
[[maybe_unused]] const double kStartAtLoad = StartMs();

}  // namespace

double GetTimeMs(bool sinceStart) {
  const double now = MonotonicNowMs();
  return sinceStart ? now - StartMs() : now;
}

}  // namespace vistrel
