// The feature record shared by the pupil finder, the glint finder and the eye channel: one
// pupil or one glint of one eye in one frame, with the pupil's motion state.
#pragma once

#include <cstdint>

namespace vistrel {

struct FeatureRecord {
  // Run counts of the glint's coarse (rows) and fine (columns) blob.
  std::int32_t coarseRunCount = 0;
  std::int32_t fineRunCount = 0;
  double xPix = 0.0;
  double yPix = 0.0;
  double score = 0.0;
  // The fields below are the pupil's.
  std::int32_t radiusIndex = 0;  // into the pupil finder's radius table
  double velocityXPixPerMs = 0.0;
  double velocityYPixPerMs = 0.0;
  double previousFrameTimeMs = 0.0;  // 0 while the channel is lost
  double predictedDxPix = 0.0;
  double predictedDyPix = 0.0;
  double radiusMm = 0.0;  // -0.5 marks a pupil whose radius was not measured
};

}  // namespace vistrel
