// Feature switches of the tracker that only a hand-edited settings file can change (no save
// ever writes them), and the calibration screen's background grey.
#pragma once

#include <cstdint>

namespace vistrel {

struct FeatureFlags {
  bool AC103 = false;  // with AC103_Intensity: the calibration screen's grey
  bool AC105 = false;  // read by the calibration target screen
  bool AC109 = false;  // read by the calibration data recorder
  bool AC110 = true;   // pupil radius measurement of the per-eye processing
  bool AC301 = true;   // read by the dwell click engine
  bool AC302 = true;   // read by the calibrate command
  bool AC303 = false;  // read by the dwell click engine
  bool AC304 = false;  // read by the dwell click engine, the cursor move and the gaze click
  std::uint8_t calibrationGreyLevel = 180;  // red = green = blue of the calibration screen
};

}  // namespace vistrel
