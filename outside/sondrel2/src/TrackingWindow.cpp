// The device's region of interest.
#include "TrackingWindow.h"

#include <algorithm>
#include <cmath>

namespace sondrel2 {

// Back to searching: the window covers the whole sensor, and the remembered pupil offset is
// dropped so a later one-eye frame centres on that eye alone.
void TrackingWindow::reset(int sensorWidthPix, int sensorHeightPix) {
  sensorWidthPix_ = sensorWidthPix;
  sensorHeightPix_ = sensorHeightPix;
  window_ = {0, 0, sensorWidthPix, sensorHeightPix};
  tracking_ = false;
  framesWithoutEyes_ = 0;
  leftToRight_.reset();
}

void TrackingWindow::placeAround(Vec2 centre, const DeviceConfig& config) {
  // A percentage of the sensor, rounded down by integer division and at least 1 pixel: 20 % of
  // 1280 gives 256.
  int width = std::max(1, sensorWidthPix_ * config.roiSizeXPercent / 100);
  int height = std::max(1, sensorHeightPix_ * config.roiSizeYPercent / 100);
  int x = static_cast<int>(std::lround(centre.x - width / 2.0));
  int y = static_cast<int>(std::lround(centre.y - height / 2.0));
  window_.width = width;
  window_.height = height;
  // Clamped so the window stays on the sensor: a centre at x 50 with width 256 gives x 0 rather
  // than -78.
  window_.x = std::clamp(x, 0, sensorWidthPix_ - width);
  window_.y = std::clamp(y, 0, sensorHeightPix_ - height);
  tracking_ = true;
}

void TrackingWindow::update(const EyeMeasurement& left, const EyeMeasurement& right,
                            const DeviceConfig& config) {
  if (!left.found() && !right.found()) {
    // The count grows only while tracking; the fourth frame in a row without either eye (more than
    // kFramesBeforeSearch) goes back to the whole sensor.
    if (tracking_ && ++framesWithoutEyes_ > kFramesBeforeSearch) {
      reset(sensorWidthPix_, sensorHeightPix_);
    }
    return;
  }
  framesWithoutEyes_ = 0;
  // With one eye missing, the midpoint is where the other one was last seen beside it, so the
  // window does not slide off the missing eye.
  Vec2 centre;
  if (left.found() && right.found()) {
    centre = {(left.pupil.x + right.pupil.x) / 2, (left.pupil.y + right.pupil.y) / 2};
    leftToRight_ = Vec2{right.pupil.x - left.pupil.x, right.pupil.y - left.pupil.y};
  } else if (left.found()) {
    // Without a remembered offset, value_or gives (0, 0) and the centre is the seen pupil itself.
    Vec2 offset = leftToRight_.value_or(Vec2{});
    centre = {left.pupil.x + offset.x / 2, left.pupil.y + offset.y / 2};
  } else {
    Vec2 offset = leftToRight_.value_or(Vec2{});
    centre = {right.pupil.x - offset.x / 2, right.pupil.y - offset.y / 2};
  }
  int width = std::max(1, sensorWidthPix_ * config.roiSizeXPercent / 100);
  int height = std::max(1, sensorHeightPix_ * config.roiSizeYPercent / 100);
  // A changed size setting re-centres at once, because the current position was worked out for the
  // old size.
  bool sizeChanged = width != window_.width || height != window_.height;
  if (!tracking_ || sizeChanged) {
    placeAround(centre, config);
    return;
  }
  // The window moves only when the midpoint strays beyond the threshold share of its own size:
  // width 256 and a 10 % threshold let it drift 25.6 pixels.
  double dx = std::fabs(centre.x - (window_.x + window_.width / 2.0));
  double dy = std::fabs(centre.y - (window_.y + window_.height / 2.0));
  if (dx > window_.width * config.roiMoveThresholdXPercent / 100.0 ||
      dy > window_.height * config.roiMoveThresholdYPercent / 100.0) {
    placeAround(centre, config);
  }
}

}  // namespace sondrel2
