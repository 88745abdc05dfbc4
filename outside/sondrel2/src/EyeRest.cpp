// The eyes' latest rest during a collection.
#include "EyeRest.h"

#include <cmath>

namespace sondrel2 {

EyeRest::EyeRest(double radius, int framesToMoveOn)
    : radius_(radius), framesToMoveOn_(framesToMoveOn < 1 ? 1 : framesToMoveOn) {}

bool EyeRest::near(const Frame& frame) const {
  for (int eye = 0; eye < 2; ++eye) {
    // An eye the rest has no vector of yet is taken where it is.
    if (!frame.eye[eye] || vectors_[eye].empty()) continue;
    const double count = static_cast<double>(vectors_[eye].size());
    const Vec2 mean{sum_[eye].x / count, sum_[eye].y / count};
    if (std::hypot(frame.eye[eye]->x - mean.x, frame.eye[eye]->y - mean.y) > radius_) return false;
  }
  return true;
}

void EyeRest::join(const Frame& frame) {
  ++frames_;
  for (int eye = 0; eye < 2; ++eye) {
    if (!frame.eye[eye]) continue;
    vectors_[eye].push_back(*frame.eye[eye]);
    sum_[eye].x += frame.eye[eye]->x;
    sum_[eye].y += frame.eye[eye]->y;
  }
}

void EyeRest::restartAt(const Frame& frame) {
  startMs_ = frame.timeMs;
  frames_ = 0;
  for (int eye = 0; eye < 2; ++eye) {
    vectors_[eye].clear();
    sum_[eye] = {};
  }
  join(frame);
}

void EyeRest::add(double timeMs, std::optional<Vec2> left, std::optional<Vec2> right) {
  const Frame frame{timeMs, {left, right}};
  const bool seen = left.has_value() || right.has_value();
  if (!startMs_) {
    // No rest before the first frame that shows an eye.
    if (seen) restartAt(frame);
    return;
  }
  if (!seen || near(frame)) {
    away_.clear();
    join(frame);
    return;
  }
  away_.push_back(frame);
  if (static_cast<int>(away_.size()) < framesToMoveOn_) return;
  // The eyes moved on: the new rest starts at the last frame away (the ones before it may still
  // have been on the way).
  const Frame last = away_.back();
  away_.clear();
  ++moves_;
  restartAt(last);
}

}  // namespace sondrel2
