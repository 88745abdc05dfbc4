// How far apart two screen points are as the simulated user sees them: the angle between the
// lines from the eyes' set-up position to each, in degrees. The drivers state every gaze error
// this way as well as in pixels. Pure; any thread.
#pragma once

#include <algorithm>
#include <cmath>

#include "eyesim/Rig.h"

namespace eyesim::driver {

inline double angleDeg(const Vec3& eye, const Vec3& a, const Vec3& b) {
  const Vec3 u = a - eye;
  const Vec3 v = b - eye;
  const double cosine = dot(u, v) / (std::sqrt(dot(u, u)) * std::sqrt(dot(v, v)));
  return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / M_PI;
}

// The angle between screen points (ax, ay) and (bx, by), in pixels of `rig`'s screen.
inline double screenAngleDeg(const Rig& rig, double axPix, double ayPix, double bxPix,
                             double byPix) {
  return angleDeg(rig.eyesMidMm, rig.screenPointMm(axPix, ayPix), rig.screenPointMm(bxPix, byPix));
}

}  // namespace eyesim::driver
