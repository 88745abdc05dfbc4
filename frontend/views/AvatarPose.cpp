// The avatar's pose and blur.
#include "AvatarPose.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ravix {

// A function-local static, built on the first call; every caller gets the same object, which is
// how both live views share one memory.
HeadPoseMemory& sharedHeadPoseMemory() {
  static HeadPoseMemory memory;
  return memory;
}

// Assigns a fresh HeadPoseMemory in place, so the defaults come back (200 units, angle 0, frame
// scale 0) and references taken earlier see the reset.
void resetSharedHeadPoseMemory() { sharedHeadPoseMemory() = HeadPoseMemory{}; }

AvatarPose avatarPoseFor(std::optional<QPointF> left, std::optional<QPointF> right,
                         HeadPoseMemory& memory) {
  AvatarPose pose;
  if (left && right) {
    pose.position = (*left + *right) / 2.0;
    const double measured = std::hypot(left->x() - right->x(), left->y() - right->y());
    // Only a distance strictly inside (10, 2000) replaces the kept one, and the angle below
    // divides by the kept value: pupils 5 apart with 100 kept and a 3-unit rise give atan(3 /
    // 100).
    if (measured > kMinEyeDistance && measured < kMaxEyeDistance) memory.eyeDistance = measured;
    const double angle = std::atan((left->y() - right->y()) / memory.eyeDistance);
    if (angle > -kMaxHeadAngleRad && angle < kMaxHeadAngleRad) memory.headAngleRad = angle;
    // Left pupil 10 lower, 100 apart in x: distance about 100.5, angle about 0.0995 rad, rotation
    // about -5.7 degrees, scale about 0.35.
    pose.rotationDeg = -(memory.headAngleRad * 180.0 / std::numbers::pi);
    pose.scale = memory.eyeDistance / kAvatarEyeDistancePix;
  } else if (left) {
    const double half = memory.eyeDistance / 2.0;
    // Left at (300, 200) with 80 kept and 0.2 rad gives (340, 200 - tan(0.2) * 40); rotation,
    // scale and memory stay untouched.
    pose.position = QPointF(left->x() + half, left->y() - std::tan(memory.headAngleRad) * half);
  } else if (right) {
    const double half = memory.eyeDistance / 2.0;
    pose.position = QPointF(right->x() - half, right->y() + std::tan(memory.headAngleRad) * half);
  }
  return pose;
}

double avatarBlurRadius(float focus, float& maximumFocus) {
  // Returns before the max so a NaN never becomes the best focus seen.
  if (!std::isfinite(focus)) return 2.0;
  maximumFocus = std::max(maximumFocus, focus);
  const double blur = double(maximumFocus) - double(focus);
  // Best 10: focus 5 gives 5; focus 8 gives 2, since a loss of 3 or less is not above 3.
  return blur > 3.0 ? blur : 2.0;
}

}  // namespace ravix
