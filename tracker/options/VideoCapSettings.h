// The camera layer's stored device choice and geometry, as the video hardware dialog sets them
// and the start-up file keeps them between runs.
#pragma once

#include <cstdint>
#include <string>

namespace vistrel {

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
