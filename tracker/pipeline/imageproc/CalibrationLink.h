// What the image processor hands to the calibration engine and asks of it: every frame's eye
// vectors (Calibrate_SendImageData), the mapping of an eye vector to the screen
// (InterpolateLeft / InterpolateRight), whether a calibration is running, and the screen's size
// in pixels. The tracker binds it to the exchange library (SondrelCalibrationLink); tests and
// the diagnostic tool use their own.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <cstdint>

namespace vistrel {

class CalibrationLink {
 public:
  virtual ~CalibrationLink() = default;
  virtual void SendImageData(const CalibrationImageData& data) = 0;
  virtual bool CalibrationActive() = 0;
  virtual void InterpolateLeft(double x, double y, std::int32_t& xPix, std::int32_t& yPix) = 0;
  virtual void InterpolateRight(double x, double y, std::int32_t& xPix, std::int32_t& yPix) = 0;
  virtual std::int32_t ScreenWidthPix() = 0;
  virtual std::int32_t ScreenHeightPix() = 0;
};

// No calibration engine: nothing is calibrated, every eye maps to (0, 0), the screen has no
// size. The diagnostic tool runs with it.
class NullCalibrationLink final : public CalibrationLink {
 public:
  void SendImageData(const CalibrationImageData&) override {}
  bool CalibrationActive() override { return false; }
  void InterpolateLeft(double, double, std::int32_t& xPix, std::int32_t& yPix) override {
    xPix = yPix = 0;
  }
  void InterpolateRight(double, double, std::int32_t& xPix, std::int32_t& yPix) override {
    xPix = yPix = 0;
  }
  std::int32_t ScreenWidthPix() override { return 0; }
  std::int32_t ScreenHeightPix() override { return 0; }
};

}  // namespace vistrel
