// The tracker's millisecond clock over the suite's monotonic clock.
#include "Clock.h"

#include "platform/Clock.h"

namespace vistrel {
namespace {

double StartMs() {
  static const double start = platform::nowMs();
  return start;
}

// Fixes the start during static initialisation, before the frame thread exists.
[[maybe_unused]] const double kStartAtLoad = StartMs();

}  // namespace

double GetTimeMs(bool sinceStart) {
  const double now = platform::nowMs();
  return sinceStart ? now - StartMs() : now;
}

}  // namespace vistrel
