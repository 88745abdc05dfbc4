// Pupil prediction and velocity, and the eye vector.
#include "EyeMotion.h"

#include <algorithm>
#include <cmath>

#include "Rounding.h"

namespace vistrel {

PixelOffset PredictPupilDisplacement(const FeatureRecord& pupil, double frameTimeMs,
                                     const ImageScales& scales, double limitMm) {
  const double previous = pupil.previousFrameTimeMs;
  if (frameTimeMs == 0.0 || previous == 0.0) return {};
  // A clock that jumped back by 300 ms or more keeps the last prediction.
  if (previous - frameTimeMs >= 300.0) return {pupil.predictedDxPix, pupil.predictedDyPix};
  // A backward jump of less than 300 ms gives a negative dt and so a step against the velocity.
  const double dt = frameTimeMs - previous;
  // For example, at 10 px/mm and a 15 mm limit, 20 ms at 10 px/ms gives 200 px, clamped to 150.
  const double limitX = Nearest(scales.densityXPixPerMm * limitMm);
  const double limitY = Nearest(scales.densityYPixPerMm * limitMm);
  return {std::clamp(dt * pupil.velocityXPixPerMs, -limitX, limitX),
          std::clamp(dt * pupil.velocityYPixPerMs, -limitY, limitY)};
}

PixelOffset PupilVelocity(const FeatureRecord& pupil, const FeatureRecord& previous,
                          double frameTimeMs) {
  const double dt = frameTimeMs - previous.previousFrameTimeMs;
  // The zero checks also cover a previous record from before any found frame.
  if (frameTimeMs == 0.0 || previous.previousFrameTimeMs == 0.0 || dt == 0.0) return {};
  return {(pupil.xPix - previous.xPix) / dt, (pupil.yPix - previous.yPix) / dt};
}

std::optional<EyeVector> EyeVectorOf(const FeatureRecord& pupil, const FeatureRecord& glint1,
                                     const FeatureRecord& glint2) {
  EyeVector v;
  // Glints are ordered by x, so this is normally positive. Zero makes the divisions below infinite
  // or NaN.
  v.glintDistancePix = glint2.xPix - glint1.xPix;
  v.glintMidXPix = (glint1.xPix + glint2.xPix) / 2.0;
  v.glintMidYPix = (glint1.yPix + glint2.yPix) / 2.0;
  v.x = (pupil.xPix - v.glintMidXPix) / v.glintDistancePix;
  v.y = (pupil.yPix - v.glintMidYPix) / v.glintDistancePix;
  // Written as !(d > 0) so that a NaN distance is rejected too.
  if (!(v.glintDistancePix > 0.0) || !std::isfinite(v.x) || !std::isfinite(v.y)) {
    return std::nullopt;
  }
  return v;
}

}  // namespace vistrel
