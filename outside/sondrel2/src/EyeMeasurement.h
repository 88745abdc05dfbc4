// What the simulated device measured of one eye in one frame, in sensor pixels, and the eye
// vector that its gaze mapping works on.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "EyeFit.h"
#include "sondrel2/SondrelFrameData.h"

namespace sondrel2 {

struct EyeMeasurement {
  std::uint8_t status = Sondrel_EYE_NOT_SEARCHED;  // SondrelEyeStatus
  Vec2 pupil;
  double pupilDiameterPix = 0;
  Vec2 glint1;  // the glint further left
  Vec2 glint2;

  bool found() const { return status == Sondrel_EYE_TRACKED; }

  // (pupil centre - glint midpoint) / glint distance; nullopt when the eye was not found or its
  // glints coincide.
  std::optional<Vec2> eyeVector() const {
    if (!found()) return std::nullopt;
    double distance = std::hypot(glint2.x - glint1.x, glint2.y - glint1.y);
    if (distance < 1e-6) return std::nullopt;
    Vec2 middle{(glint1.x + glint2.x) / 2, (glint1.y + glint2.y) / 2};
    return Vec2{(pupil.x - middle.x) / distance, (pupil.y - middle.y) / distance};
  }
};

}  // namespace sondrel2
