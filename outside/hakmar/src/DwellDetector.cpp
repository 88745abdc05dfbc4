// Dwell detection over timed gaze points.
#include "DwellDetector.h"

#include <algorithm>
#include <cmath>

namespace hakmar {

DwellStep DwellDetector::feed(double timeMs, PointF gaze, const DwellConfig& config) {
  switch (state_) {
    case State::kIdle:
      return start(timeMs, gaze, false);
    case State::kSpent:
      if (!inBoxAround(clickPoint_, gaze, config)) {
        // Perhaps leaving: the next dwell is timed from here, and begins once the gaze stayed
        // out for the leave time.
        start(timeMs, gaze, false);
        state_ = State::kLeaving;
      }
      return DwellStep{false, DwellPhase::kNone, 0.0, gaze, false};
    case State::kLeaving:
      if (inBoxAround(clickPoint_, gaze, config)) {
        state_ = State::kSpent;  // a stray sample: still resting where it clicked
        return DwellStep{false, DwellPhase::kNone, 0.0, gaze, false};
      }
      if (!inBox(gaze, config)) {
        start(timeMs, gaze, false);
        state_ = State::kLeaving;
        return DwellStep{false, DwellPhase::kNone, 0.0, gaze, false};
      }
      break;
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
  if (state_ == State::kLeaving) {
    // A dwell shorter than the leave time still begins before it completes.
    const double leaveMs = std::min(config.leaveTimeMs, config.dwellTimeMs / 2.0);
    if (timeMs - startMs_ < leaveMs) return DwellStep{false, DwellPhase::kNone, 0.0, gaze, false};
    // Left for good: the dwell that began as the gaze left is reported from now on.
    state_ = State::kDwelling;
    step.phase = DwellPhase::kStarted;
  }
  if (progress >= 100.0) {
    step.phase = DwellPhase::kCompleted;
    step.progressPercent = 100.0;
    state_ = State::kSpent;
    clickPoint_ = step.point;
    locked_ = false;
  }
  return step;
}

bool DwellDetector::breakOff() {
  if (state_ == State::kLeaving) {
    state_ = State::kSpent;
    return false;
  }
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
  return inBoxAround(anchor_, gaze, config);
}

bool DwellDetector::inBoxAround(PointF centre, PointF gaze, const DwellConfig& config) {
  return std::abs(gaze.x - centre.x) <= config.boxWidthPix / 2.0 &&
         std::abs(gaze.y - centre.y) <= config.boxHeightPix / 2.0;
}

}  // namespace hakmar
