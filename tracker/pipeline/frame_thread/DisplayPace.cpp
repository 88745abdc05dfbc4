// Choosing the frames whose images are shown.
#include "DisplayPace.h"

#include <cmath>

namespace vistrel {

bool DisplayPace::Shows(double nowMs) {
  const double framePeriodMs = nowMs - lastFrameMs_;
  const bool first = !seenFrame_;
  seenFrame_ = true;
  lastFrameMs_ = nowMs;
  if (first || framePeriodMs <= 0.0 || framePeriodMs >= imagePeriodMs_) return true;
  const double periodEndMs = (std::floor(nowMs / imagePeriodMs_) + 1.0) * imagePeriodMs_;
  // With 10 ms frames and a period ending at 100 ms, a frame at 95 is shown (95 + 11.25 ≥ 100),
  // one at 85 withheld (96.25).
  return nowMs + framePeriodMs * (1.0 + kJitterShare) >= periodEndMs;
}

}  // namespace vistrel
