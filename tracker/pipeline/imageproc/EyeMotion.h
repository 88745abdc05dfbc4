// The pupil's motion between frames and the eye vector of a found eye: where the pupil is
// expected this frame, how fast it moved, and the pupil's position against its glint pair, the
// value the calibration maps to a screen point.
//
// Plain functions over feature records; no state.
#pragma once

#include <optional>

#include "FeatureRecord.h"
#include "ImageScales.h"

namespace vistrel {

struct PixelOffset {
  double xPix = 0.0;
  double yPix = 0.0;
};

// The pupil's expected displacement since its previous frame: its velocity times the time
// between the frames, each axis limited to limitMm (rounded to whole pixels). Zero when either
// frame time is 0; the pupil's last prediction when the clock went back by 300 ms or more.
PixelOffset PredictPupilDisplacement(const FeatureRecord& pupil, double frameTimeMs,
                                     const ImageScales& scales, double limitMm);

// The pupil's velocity in pixels per ms from the previous found frame's record; zero when either
// frame time is 0 or they are equal. `pupil.previousFrameTimeMs` is this frame's time.
PixelOffset PupilVelocity(const FeatureRecord& pupil, const FeatureRecord& previous,
                          double frameTimeMs);

struct EyeVector {
  double x = 0.0;  // (pupil - glint midpoint) / glint distance
  double y = 0.0;
  double glintMidXPix = 0.0;
  double glintMidYPix = 0.0;
  double glintDistancePix = 0.0;  // glint 2 x - glint 1 x
};

// None when the glints stand in one column (or in the wrong order), or the vector is not
// finite: such an eye gives no point to calibrate or map.
std::optional<EyeVector> EyeVectorOf(const FeatureRecord& pupil, const FeatureRecord& glint1,
                                     const FeatureRecord& glint2);

}  // namespace vistrel
