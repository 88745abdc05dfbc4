// The physical set-up the simulated camera films: the screen, the camera below the screen's
// bottom edge aimed at the user's eyes, the two infrared lights beside the camera and the
// set-up position of the user's eyes at the camera's working distance.
#pragma once

#include "eyesim/CameraModel.h"
#include "eyesim/Geometry.h"
#include "eyesim/Screen.h"

namespace eyesim {

struct Rig {
  Screen screen;
  Vec3 cameraMm;        // Centre of projection.
  Vec3 axis;            // Optical axis, toward the user.
  Vec3 right;           // Image +x (the user's left side: the camera faces the user).
  Vec3 down;            // Image +y.
  Vec3 lightsMm[2];     // The two infrared lights.
  Vec3 eyesMidMm;       // Midpoint of the two eyes' rotation centres with no head offset.
  double ipdMm = 63.0;  // Distance between the eyes' rotation centres.

  // The world position of a screen pixel.
  Vec3 screenPointMm(double xPix, double yPix) const;
};

// Places the camera 30 mm below the screen's bottom edge, centred, and the eyes at the camera's
// working distance, a little above the screen's centre, with the camera aimed at them.
// lightSeparationMm: distance between the two lights, centred on the camera.
Rig makeRig(const CameraModel& camera, const Screen& screen, double lightSeparationMm);

}  // namespace eyesim
