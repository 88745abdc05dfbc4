// The bias click of the calibration update: the user looks at the target in the middle of the
// dialog and clicks while the cursor sits where the gaze lands; the click's offset from the
// target centre moves both applied calibrations back by that offset, and the user's calibration
// file is rewritten at once (through UserCalibrations). Every click counts, however far from the
// target: the farther it lies, the larger the offset that the update is there to remove.
//
// Threads: user-interface thread only.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CalibrationEngine.h"

namespace vistrel {

class UserCalibrations;

// Diameter in pixels of a circle of `diameterPix` (fractional) as the update dialog draws it:
// truncated, and one more when that is even, so the circle has a centre pixel.
int OddDiameterPix(double diameterPix);

// The outer circle of the update dialog's target, in mm.
inline constexpr double kUpdateTargetDiameterMm = 30.0;

// A click at `clickPix` (screen) with the target centred at `centrePix` (screen): the bias moves
// by the offset and the calibration is written into `user`'s file. False when the file could not
// be written (the moved calibration is in use all the same).
bool ApplyBiasClick(CalibrationEngine& engine, LPoint clickPix, LPoint centrePix,
                    const UserCalibrations& calibrations, const std::string& user);

// One eye's share of a bias click in the device library's calibration: percent of the screen.
struct DeviceEyeBias {
  int eye = 0;  // 0 left, 1 right
  float xPercent = 0.0f;
  float yPercent = 0.0f;

  bool operator==(const DeviceEyeBias&) const = default;
};

// For each eye with a latest gaze point (0 left, 1 right): the target centre minus that point,
// in percent of the screen's width and height. Empty for a screen of no size.
std::vector<DeviceEyeBias> DeviceEyeBiases(LPoint centrePix,
                                           const std::array<std::optional<LPoint>, 2>& eyeGazePix,
                                           LPoint screenSizePix);

}  // namespace vistrel
