// What the video hardware configuration computes from the user's choice: the camera's field of
// view in millimetres, from the sensor's pixels, the sensor's pixel pitch, the working distance
// and the lens's focal length (or, with the manual override, as the user typed it), and the
// pixel density that the image processor turns pixel lengths into physical ones with.
#pragma once

#include <cstdint>

#include "CameraLink.h"

namespace vistrel {

// The sensor's pixel pitch in centimetres: 0.00022 for the Sumix sensor and the device
// library's, 0.000375 for every other kind.
double SensorPixelPitchCm(DeviceKind kind);

// The distance a test image counts as, whatever is chosen, in centimetres.
inline constexpr double kTestImageDistanceCm = 60.0;

struct VideoHardwareChoiceInputs {
  bool hardwareChosen = false;
  DeviceKind kind = kDeviceNone;  // of the chosen device row
  std::int32_t widthPix = 0;      // the row's sensor size
  std::int32_t heightPix = 0;
  bool binned = false;          // the camera bins its sensor (Sumix; device library with binning)
  std::int32_t binning = 1;     // CustomParams_Binning; |binning| divides, 0 counts as 1
  bool manualOverride = false;  // the check box
  double manualFovXCm = 0.0;    // the typed field of view
  double manualFovYCm = 0.0;
  double lensCm = 0.0;      // the chosen lens's focal length, 0 when none is chosen
  double distanceCm = 0.0;  // the chosen working distance, 0 when none is chosen
};

struct VideoHardwareGeometry {
  double fovXMm = 0.0;
  double fovYMm = 0.0;
  double densityXPixPerMm = 0.0;
  double densityYPixPerMm = 0.0;
  double lensCm = 0.0;  // the lens and distance the field of view came from (0: none)
  double distanceCm = 0.0;

  // The choice can be stored: a field of view above 0 in both directions.
  bool complete() const { return fovXMm > 0.0 && fovYMm > 0.0; }
};

// With no device chosen everything stays 0. Otherwise a typed field of view above 0 gives that
// axis (the check box not set, it still serves when no lens or distance is chosen); without
// the override the lens and distance, when both are above 0, give field of view = pixels x
// distance x pitch x 10 / lens. A test image counts the distance as 60 cm; since it has no lens
// to choose, its field of view must be typed. The density divides the pixels (over |binning|
// for a binning camera) by the field of view; nothing is ever divided by 0.
VideoHardwareGeometry ComputeVideoHardwareGeometry(const VideoHardwareChoiceInputs& in);

}  // namespace vistrel
