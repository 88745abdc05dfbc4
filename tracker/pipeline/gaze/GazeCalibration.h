// What the frame results ask of the calibration engine: whether each eye's applied calibration
// is valid, and the mapping of an eye vector to a screen point. The tracker binds it to the
// exchange library (SondrelGazeCalibration); tests use their own.
#pragma once

#include <cstdint>

namespace vistrel {

class GazeCalibration {
 public:
  virtual ~GazeCalibration() = default;
  virtual bool LeftValid() = 0;
  virtual bool RightValid() = 0;
  virtual void InterpolateLeft(double x, double y, std::int32_t& xPix, std::int32_t& yPix) = 0;
  virtual void InterpolateRight(double x, double y, std::int32_t& xPix, std::int32_t& yPix) = 0;
};

}  // namespace vistrel
