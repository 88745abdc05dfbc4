// The eye radii that the Calibrate command measures before a calibration when the outside device
// library drives the camera: the library's eye-radius measurement for the user's distance, kept
// in the live options (CustomParams_EyeRadiusLeft and ...Right) and published. The eye centres
// stored beside them are StoredEyeCentres.
//
// Threads: user-interface thread.
#pragma once

#include <optional>

#include "LiveOptions.h"

namespace vistrel {

class Sondrel2Binding;

struct EyeRadiiCm {
  double leftCm = 0.0;
  double rightCm = 0.0;
};

// The library's eye radii for the user at `userDistanceCm`; nothing when the library is not
// loaded, lacks the measurement or the measurement fails (then the radii in use stay: a failed
// measurement never gives a radius of 0).
std::optional<EyeRadiiCm> MeasureEyeRadii(Sondrel2Binding& binding, double userDistanceCm);

// Puts measured radii into the options block.
void ApplyEyeRadii(const EyeRadiiCm& radii, LiveOptions& options);

}  // namespace vistrel
