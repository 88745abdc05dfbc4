// The camera layer's stored device choice and geometry, as the video hardware dialog sets them
// and the start-up file keeps them between runs.
#pragma once

#include <cstdint>
#include <string>

namespace vistrel {

// Rows of the camera layer's device table: CurrentDevID lies in 0..kDeviceRowCount - 1.
inline constexpr std::int32_t kDeviceRowCount = 18;

// The field of view, in mm, that the image processing can work with. Below kSmallestFieldOfViewMm
// a millimetre would span more pixels than the widest image has, and every length the finders
// take in millimetres would overflow once turned into pixels; 1 mm is also the stored default.
inline constexpr double kSmallestFieldOfViewMm = 1.0;
inline constexpr double kLargestFieldOfViewMm = 1e6;

// The field of view `fovMm` when it lies in that range (NaN does not), else the default 1 mm.
inline double UsableFieldOfViewMm(double fovMm) {
  return fovMm >= kSmallestFieldOfViewMm && fovMm <= kLargestFieldOfViewMm ? fovMm : 1.0;
}

struct VideoCapSettings {
  std::int32_t CurrentDevID = 0;    // current row of the camera layer's device table
  double Distance = 1.0;            // working distance chosen in the video hardware dialog
  double FOVXMM = 1.0;              // horizontal field of view, mm
  double FOVYMM = 1.0;              // vertical field of view, mm
  double Lens = 1.0;                // lens focal length, mm
  std::uint8_t ManualOverride = 0;  // the dialog's manual override switch
  std::string CurrentDevName;       // description of the current device (UTF-8)

  bool operator==(const VideoCapSettings&) const = default;
};

}  // namespace vistrel
