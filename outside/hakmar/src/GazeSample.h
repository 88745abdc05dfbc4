// One gaze sample as the gaze pipeline takes it, from the device or from a test.
#pragma once

#include "Geometry.h"

namespace hakmar {

struct GazeSample {
  double timeMs = 0.0;  // the suite's clock (platform::nowMs())
  PointF point;         // screen pixels; meaningful only when valid
  bool valid = false;   // the device has a gaze point
  bool leftFound = false;
  bool rightFound = false;
};

}  // namespace hakmar
