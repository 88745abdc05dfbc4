// The calibration state the frame thread gates the cursor and the clicks with, from the
// exchange library's calibration engine.
#pragma once

#include "FrameThreadLinks.h"

namespace vistrel {

class ExchangeCalibrationGate : public CalibrationGate {
 public:
  bool CalibrationActive() override;
  bool LeftValid() override;
  bool RightValid() override;
};

}  // namespace vistrel
