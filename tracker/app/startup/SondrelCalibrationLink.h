// The image processor's link to the calibration engine of the exchange library: every frame's
// eye vectors, whether a calibration runs, the mapping of an eye vector to the screen and the
// screen's size in pixels. Threads: as the exchange library allows (any).
#pragma once

#include "CalibrationLink.h"

namespace vistrel {

class SondrelCalibrationLink final : public CalibrationLink {
 public:
  void SendImageData(const CalibrationImageData& data) override;
  bool CalibrationActive() override;
  void InterpolateLeft(double x, double y, std::int32_t& xPix, std::int32_t& yPix) override;
  void InterpolateRight(double x, double y, std::int32_t& xPix, std::int32_t& yPix) override;
  std::int32_t ScreenWidthPix() override;
  std::int32_t ScreenHeightPix() override;
};

}  // namespace vistrel
