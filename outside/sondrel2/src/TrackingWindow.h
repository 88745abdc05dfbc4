// The device's region of interest: the whole sensor while it searches for the eyes, a window of
// DeviceRoiSizePercentX/Y of the sensor around them once it has found them. The window follows
// the eyes when their midpoint (estimated from the other eye when one is missing) strays more than
// DeviceRoiMoveThresholdPercentX/Y of the window from its centre, and goes back to the whole sensor
// after a few frames without eyes. Eyes outside the window are not seen. Used by one device's frame
// thread; sensor pixels.
#pragma once

#include <optional>

#include "DeviceConfig.h"
#include "EyeMeasurement.h"

namespace sondrel2 {

struct PixelWindow {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool contains(Vec2 p) const {
    return p.x >= x - 0.5 && p.x < x + width - 0.5 && p.y >= y - 0.5 && p.y < y + height - 0.5;
  }
};

class TrackingWindow {
 public:
  void reset(int sensorWidthPix, int sensorHeightPix);
  const PixelWindow& window() const { return window_; }
  int sensorWidthPix() const { return sensorWidthPix_; }
  int sensorHeightPix() const { return sensorHeightPix_; }
  bool tracking() const { return tracking_; }
  // After a frame was measured with the current window.
  void update(const EyeMeasurement& left, const EyeMeasurement& right, const DeviceConfig& config);

  static constexpr int kFramesBeforeSearch = 3;

 private:
  void placeAround(Vec2 centre, const DeviceConfig& config);

  int sensorWidthPix_ = 0;
  int sensorHeightPix_ = 0;
  PixelWindow window_;
  bool tracking_ = false;
  int framesWithoutEyes_ = 0;
  std::optional<Vec2> leftToRight_;  // from the left pupil to the right one, when last both seen
};

}  // namespace sondrel2
