// Dwell detection over timed gaze points.
#include "DwellDetector.h"

#include <cmath>

namespace hakmar {

DwellStep DwellDetector::feed(double timeMs, PointF gaze, const DwellConfig& config) {
  switch (state_) {
    case State::kIdle:
      return start(timeMs, gaze, false);
    case State::kSpent:
      if (inBox(gaze, config)) return DwellStep{false, DwellPhase::kNone, 0.0, gaze, false};
      return start(timeMs, gaze, false);
    case State::kDwelling:
      break;
  }
  if (!inBox(gaze, config)) return start(timeMs, gaze, true);

  sumX_ += gaze.x;
  sumY_ += gaze.y;
  ++count_;
  const PointF mean{sumX_ / count_, sumY_ / count_};
  const double progress =
      config.dwellTimeMs > 0.0 ? 100.0 * (timeMs - startMs_) / config.dwellTimeMs : 100.0;
  if (config.movementLock && !locked_ && progress >= config.lockPercent) {
    locked_ = true;
    lockPoint_ = mean;
  }
  DwellStep step{false, DwellPhase::kProgress, progress, locked_ ? lockPoint_ : mean, locked_};
  if (progress >= 100.0) {
    step.phase = DwellPhase::kCompleted;
    step.progressPercent = 100.0;
    state_ = State::kSpent;
    locked_ = false;
  }
  return step;
}

bool DwellDetector::breakOff() {
  if (state_ != State::kDwelling) return false;
  state_ = State::kIdle;
  locked_ = false;
  return true;
}

void DwellDetector::reset() {
  state_ = State::kIdle;
  locked_ = false;
}

DwellStep DwellDetector::start(double timeMs, PointF gaze, bool broken) {
  state_ = State::kDwelling;
  anchor_ = gaze;
  startMs_ = timeMs;
  sumX_ = gaze.x;
  sumY_ = gaze.y;
  count_ = 1;
  locked_ = false;
  return DwellStep{broken, DwellPhase::kStarted, 0.0, gaze, false};
}

bool DwellDetector::inBox(PointF gaze, const DwellConfig& config) const {
  return std::abs(gaze.x - anchor_.x) <= config.boxWidthPix / 2.0 &&
         std::abs(gaze.y - anchor_.y) <= config.boxHeightPix / 2.0;
}

}  // namespace hakmar
