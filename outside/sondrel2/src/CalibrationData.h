// The content of a device-library calibration that its file keeps: the layout kind, every
// target with what was collected there for each eye, and the fitted mapping with its bias.
#pragma once

#include <vector>

#include "GazeMapping.h"
#include "sondrel2/SondrelTypes.h"

namespace sondrel2 {

struct TargetEyeData {
  int sampleCount = 0;  // 0: no data for this eye at this target
  Vec2 meanEyeVector;
};

struct TargetData {
  SondrelCalibrationTarget target{};
  int status = Sondrel_TARGET_NO_EYE;  // SondrelTargetStatus
  TargetEyeData eye[2];                // by SondrelEyeType
};

struct CalibrationData {
  int kind = -1;  // SondrelCalibrationKind; -1 before initialize
  std::vector<TargetData> targets;
  GazeMapping mapping;
};

}  // namespace sondrel2
