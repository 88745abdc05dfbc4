// Switches the camera between the full frame and a tracking window around the eyes, and moves
// the window with them: on when an eye is found and its found rate is above 0.4, off when both
// eyes are lost or both rates are 0. Runs once per frame after the found rates are known.
#pragma once

#include "CameraLink.h"
#include "EyeCodes.h"
#include "OptionCodes.h"

namespace vistrel {

class EyeChannel;

struct TrackingWindowInputs {
  int eyesToProcess = kEitherEye;  // Processing_EyesToProcess (EyesToProcess)
  int widthPix = 0;                // image size
  int heightPix = 0;
  double densityXPixPerMm = 1.0;
  double firstRate = 0.0;  // found rate of the first and the second channel's side
  double secondRate = 0.0;
  double interPupilDistancePix = 0.0;
  double moveThresholdPercent = 4.0;
  bool mirrorX = false;  // the camera's window coordinates are the image's mirrored
  bool mirrorY = false;
};

// Does nothing unless the camera is window capable; camera results are ignored.
void ControlTrackingWindow(const TrackingWindowInputs& in, const EyeChannel& first,
                           const EyeChannel& second, CameraLink& camera);

}  // namespace vistrel
