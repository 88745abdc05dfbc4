// One eye's finished calibration as a whole value, and the left/right pair that a calibration
// file stores under a record id: what the engine copies into and out of its applied
// calibration when a calibration is finished, saved or loaded.
#pragma once

#include <cstdint>

#include "CLeastSquares.h"

struct EyeCalibration {
  bool valid = false;
  std::int32_t excludedCount = 0;
  double scoreMm = 0.0;
  std::int32_t screenWidthPix = 0;  // screen size when the calibration was finished
  std::int32_t screenHeightPix = 0;
  CLeastSquares fit;  // carries the bias
};

struct CalibrationPair {
  EyeCalibration left;
  EyeCalibration right;
};
