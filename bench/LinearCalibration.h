// For the benchmarks: a calibration that maps each eye vector linearly onto a 1280 x 1024 screen,
// so the cursor follows eyesim's simulated gaze without a calibration run.
#pragma once

#include <cstdint>

#include "CalibrationLink.h"

namespace vistrel::bench {

class LinearCalibration final : public CalibrationLink {
 public:
  void SendImageData(const CalibrationImageData&) override {}
  bool CalibrationActive() override { return false; }
  void InterpolateLeft(double x, double y, std::int32_t& xPix, std::int32_t& yPix) override {
    xPix = static_cast<std::int32_t>(640 + x * 2000);
    yPix = static_cast<std::int32_t>(512 + y * 2000);
  }
  void InterpolateRight(double x, double y, std::int32_t& xPix, std::int32_t& yPix) override {
    InterpolateLeft(x, y, xPix, yPix);
  }
  std::int32_t ScreenWidthPix() override { return 1280; }
  std::int32_t ScreenHeightPix() override { return 1024; }
};

}  // namespace vistrel::bench
