// The resolution that the tracker's image files record: pixels per centimetre of the scene in
// each direction, from the camera's image size and the configured field of view.
#pragma once

#include <cstdint>

namespace vistrel {

struct ImageResolution {
  double xPixPerCm = 0.0;
  double yPixPerCm = 0.0;
};

// The sensor's size (the device row's width and height), divided by |binning| when the camera
// bins (the Sumix camera, or the device library when it supports "DeviceBinning"; a binning of
// 0 counts as 1), over the field of view in millimetres, times 10. An axis whose field of view
// is not above 0 has resolution 0.
ImageResolution ComputeImageResolution(std::int32_t sensorWidthPix, std::int32_t sensorHeightPix,
                                       bool binned, std::int32_t binning, double fovXMm,
                                       double fovYMm);

// |binning|, with 0 counted as 1: the divisor of a binning camera's sensor size.
std::int32_t BinningDivisor(std::int32_t binning);

}  // namespace vistrel
