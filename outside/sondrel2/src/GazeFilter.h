// The device's gaze-point filter, chosen by DeviceGazePointFilterMode with its strength in
// DeviceGazePointFilterValue:
//   0 none;
//   1 median of the last `value` frames;            2 median of the last `value` ms;
//   3 mean of the current fixation, at most `value` frames;
//   4 mean of the current fixation, at most `value` ms;
//   5 weighted previous frames: out = (previous * value / 10 + new) / (value / 10 + 1).
// A fixation ends when a gaze point lies more than 5 % of the screen from the fixation's mean;
// a gap of more than 500 ms without gaze starts afresh. Frames without gaze give no point but
// keep the history. One filter a device, used on the device's frame thread only.
#pragma once

#include <deque>
#include <optional>

#include "EyeFit.h"

namespace sondrel2 {

class GazeFilter {
 public:
  void configure(int mode, int value);
  std::optional<Vec2> filter(double timeMs, std::optional<Vec2> gazePercent);
  void reset();

 private:
  struct Sample {
    double timeMs;
    Vec2 gaze;
  };
  Vec2 median() const;
  Vec2 mean() const;
  void trim(double timeMs);

  int mode_ = 0;
  int value_ = 0;
  std::deque<Sample> samples_;
  std::optional<Vec2> previous_;
  double lastGazeMs_ = -1e300;
};

}  // namespace sondrel2
