// Choosing the frames whose images the screen can show.
#include "DisplayPace.h"

#include <cmath>

namespace vistrel {

bool DisplayPace::Shows(double nowMs) {
  const double framePeriodMs = nowMs - lastFrameMs_;
  const bool first = !seenFrame_;
  seenFrame_ = true;
  lastFrameMs_ = nowMs;
  if (first || framePeriodMs <= 0.0 || framePeriodMs >= refreshPeriodMs_) return true;
  const double nextRefreshMs = (std::floor(nowMs / refreshPeriodMs_) + 1.0) * refreshPeriodMs_;
  return nowMs + framePeriodMs * (1.0 + kJitterShare) >= nextRefreshMs;
}

}  // namespace vistrel
