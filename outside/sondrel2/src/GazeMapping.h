// The gaze mapping a device uses: each eye's fit with its bias, as applied from a finalized
// calibration. A plain value; the device keeps its own copy.
#pragma once

#include <optional>

#include "EyeFit.h"

namespace sondrel2 {

struct GazeMapping {
  std::optional<EyeFit> fit[2];  // by SondrelEyeType
  Vec2 biasPercent[2];

  // The eye's gaze in percent of the screen; nullopt when that eye has no fit.
  std::optional<Vec2> map(int eye, Vec2 eyeVector) const {
    if (!fit[eye]) return std::nullopt;
    Vec2 gaze = fit[eye]->map(eyeVector);
    return Vec2{gaze.x + biasPercent[eye].x, gaze.y + biasPercent[eye].y};
  }
  bool empty() const { return !fit[0] && !fit[1]; }
};

}  // namespace sondrel2
