// The frame's time budget of the image processor.
#include "ProcessingThrottle.h"

namespace vistrel {

void ProcessingThrottle::StartFrame() {
  frameStartMs_ = clock_.NowMs();
  pauseCount_ = 0;
}

void ProcessingThrottle::Check() {
  if (clock_.NowMs() - frameStartMs_ <= maxProcessTimeMs_) return;
  clock_.SleepMs(kPauseMs);
  ++pauseCount_;
  frameStartMs_ = clock_.NowMs();
}

}  // namespace vistrel
