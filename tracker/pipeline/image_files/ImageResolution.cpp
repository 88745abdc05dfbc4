// The resolution recorded in the tracker's image files.
#include "ImageResolution.h"

#include <cstdint>

namespace vistrel {

std::int32_t BinningDivisor(std::int32_t binning) {
  if (binning == 0) return 1;
  // |INT32_MIN| does not fit; no validated setting comes near it.
  return binning < 0 ? (binning == INT32_MIN ? INT32_MAX : -binning) : binning;
}

ImageResolution ComputeImageResolution(std::int32_t sensorWidthPix, std::int32_t sensorHeightPix,
                                       bool binned, std::int32_t binning, double fovXMm,
                                       double fovYMm) {
  const std::int32_t divisor = binned ? BinningDivisor(binning) : 1;
  const double widthPix = sensorWidthPix / divisor;
  const double heightPix = sensorHeightPix / divisor;
  ImageResolution resolution;
  if (fovXMm > 0.0) resolution.xPixPerCm = widthPix / fovXMm * 10.0;
  if (fovYMm > 0.0) resolution.yPixPerCm = heightPix / fovYMm * 10.0;
  return resolution;
}

}  // namespace vistrel
