// The glint finder's parameters: lengths in millimetres (multiplied by the pixel density of
// their direction), grey levels, and the gates and weights of its six fuzzy criteria. One set
// serves the whole process.
#pragma once

namespace vistrel {

struct GlintParameters {
  double pairSeparationMm = 3.0;  // expected horizontal distance of the two glints
  double contrastMin = 1.6;       // run contrast test; lower gate of the contrast criterion
  double maxRunLengthMm = 1.5;
  double maxLineGapMm = 1.0;
  double minRunLengthMm = 0.1;
  double sizeGate = 0.05;     // lower gate of the size criterion; x 0.5: least runs
  double offsetGateMm = 1.0;  // upper gate of the offset criterion (x vertical density)
  double offsetWeight = 0.5;
  double separationUpperGateMm = 5.0;
  double separationLowerGateMm = 0.5;
  double separationWeight = 1.0;
  double levelWeight = 1.0;
  double brightnessThreshold = 175.0;  // brighter pixels are glint pixels
  double contrastWeight = 1.0;
  double sizeWeight = 0.5;
  double unitLengthMm = 1.0;  // normaliser of the size criterion
  double halfFactor = 0.5;
  double coarseWindowWidthMm = 9.0;
  double coarseWindowHeightMm = 6.0;
  double windowDropMm = 1.0;  // the coarse window's centre lies this far below the pupil
  double binWidthMm = 0.2;    // at least one pixel
  double levelScaleMm = 1.0;  // upper gate and scale of the level criterion
  double fineWindowAcrossMm = 3.0;
  double fineWindowAlongMm = 3.0;  // also the height base of the pair's gap check
  double centringWeight = 1.0;
};

}  // namespace vistrel
