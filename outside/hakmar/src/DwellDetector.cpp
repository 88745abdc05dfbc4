// Dwell detection over timed gaze points.
#include "DwellDetector.h"

#include <algorithm>
#include <cmath>

namespace hakmar {

DwellStep DwellDetector::feed(double timeMs, PointF gaze, const DwellConfig& config) {
  bool droppedEarly = false;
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
    case State::kLeaving: {
      if (inBoxAround(clickPoint_, gaze, config)) {
        state_ = State::kSpent;  // a stray sample: still resting where it clicked
        return DwellStep{false, DwellPhase::kNone, 0.0, gaze, false};
      }
      const Admitted admitted = admit(timeMs, gaze, config);
      if (!admitted.fitsWithEarlier) {
        start(timeMs, gaze, false);
        state_ = State::kLeaving;
        return DwellStep{false, DwellPhase::kNone, 0.0, gaze, false};
      }
      droppedEarly = admitted.droppedEarly;
      break;
    }
    case State::kDwelling: {
      const Admitted admitted = admit(timeMs, gaze, config);
      if (!admitted.fitsWithEarlier) return start(timeMs, gaze, true);
      droppedEarly = admitted.droppedEarly;
      break;
    }
  }

  const double startMs = samples_.front().timeMs;
  const double progress =
      config.dwellTimeMs > 0.0 ? 100.0 * (timeMs - startMs) / config.dwellTimeMs : 100.0;
  // The lock holds the point where the dwell's samples are: while samples of the way in still
  // drop out, it is taken anew from the rest.
  if (droppedEarly) locked_ = false;
  if (config.movementLock && !locked_ && progress >= config.lockPercent) {
    locked_ = true;
    lockPoint_ = mean();
  }
  DwellStep step{false, DwellPhase::kProgress, progress, locked_ ? lockPoint_ : mean(), locked_};
  if (state_ == State::kLeaving) {
    // A dwell shorter than the leave time still begins before it completes.
    const double leaveMs = std::min(config.leaveTimeMs, config.dwellTimeMs / 2.0);
    if (timeMs - startMs < leaveMs) return DwellStep{false, DwellPhase::kNone, 0.0, gaze, false};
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

DwellStep DwellDetector::startAgain(double timeMs, PointF gaze) {
  return start(timeMs, gaze, true);
}

DwellStep DwellDetector::start(double timeMs, PointF gaze, bool broken) {
  state_ = State::kDwelling;
  samples_.assign(1, TimedPoint{timeMs, gaze});
  sumX_ = gaze.x;
  sumY_ = gaze.y;
  locked_ = false;
  return DwellStep{broken, DwellPhase::kStarted, 0.0, gaze, false};
}

DwellDetector::Admitted DwellDetector::admit(double timeMs, PointF gaze,
                                             const DwellConfig& config) {
  samples_.push_back(TimedPoint{timeMs, gaze});
  sumX_ += gaze.x;
  sumY_ += gaze.y;
  // The samples of the way in that lie outside the box around where the dwell's samples are
  // drop out, earliest first.
  bool droppedEarly = false;
  while (samples_.size() > 1 && !inBoxAround(mean(), samples_.front().point, config)) {
    sumX_ -= samples_.front().point.x;
    sumY_ -= samples_.front().point.y;
    samples_.pop_front();
    droppedEarly = true;
  }
  // A sample outside the box around the rest is a gaze gone elsewhere.
  if (samples_.size() > 1 && !inBoxAround(mean(), gaze, config)) return {false, false};
  return {samples_.size() > 1, droppedEarly};
}

PointF DwellDetector::mean() const {
  const double count = static_cast<double>(samples_.size());
  return {sumX_ / count, sumY_ / count};
}

bool DwellDetector::inBoxAround(PointF centre, PointF gaze, const DwellConfig& config) {
  return std::abs(gaze.x - centre.x) <= config.boxWidthPix / 2.0 &&
         std::abs(gaze.y - centre.y) <= config.boxHeightPix / 2.0;
}

}  // namespace hakmar
