// Builds the physical set-up of the simulated camera, screen, lights and eyes.
#include "eyesim/Rig.h"

#include <algorithm>
#include <cmath>

namespace eyesim {

// Maps a screen pixel to millimetres on the screen plane z = 0, with the origin at the screen
// centre, so the centre pixel gives (0, 0, 0).
Vec3 Rig::screenPointMm(double xPix, double yPix) const {
  return {(xPix - screen.widthPix / 2.0) * screen.mmPerPixX(),
          (yPix - screen.heightPix / 2.0) * screen.mmPerPixY(), 0.0};
}

Rig makeRig(const CameraModel& camera, const Screen& screen, double lightSeparationMm) {
  Rig rig;
  rig.screen = screen;
  // y grows downward (see worldDown below), so the camera sits 30 mm beyond the screen's lower
  // edge and 10 mm in front of it.
  rig.cameraMm = {0.0, screen.heightMm / 2.0 + 30.0, 10.0};
  const double eyeY = -0.1 * screen.heightMm;
  const double dy = rig.cameraMm.y - eyeY;
  // Keeping the distance at least dy + 50 keeps distance² − dy² positive, so the square root below
  // always has a real value.
  const double distance = std::max(camera.workingDistanceMm, dy + 50.0);
  rig.eyesMidMm = {0.0, eyeY, rig.cameraMm.z + std::sqrt(distance * distance - dy * dy)};

  rig.axis = normalized(rig.eyesMidMm - rig.cameraMm);
  const Vec3 worldLeft{-1.0, 0.0, 0.0};
  // Gram-Schmidt: removing each earlier axis's share makes right and down perpendicular to the
  // camera axis and to each other.
  rig.right = normalized(worldLeft - rig.axis * dot(worldLeft, rig.axis));
  const Vec3 worldDown{0.0, 1.0, 0.0};
  rig.down = normalized(worldDown - rig.axis * dot(worldDown, rig.axis) -
                        rig.right * dot(worldDown, rig.right));

  const Vec3 half{lightSeparationMm / 2.0, 0.0, 0.0};
  rig.lightsMm[0] = rig.cameraMm - half;
  rig.lightsMm[1] = rig.cameraMm + half;
  return rig;
}

}  // namespace eyesim
