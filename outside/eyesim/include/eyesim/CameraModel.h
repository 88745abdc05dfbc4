// The simulated camera's sensor and lens: its pixel grid, pixel pitch, focal length, aperture
// and the working distance at which it is set up. These fix the pixel density at the user's
// eyes, which must equal the density the tracker computes from its video hardware
// configuration (field of view = pixels x distance x pitch / focal length).
#pragma once

#include <string>

namespace eyesim {

struct CameraModel {
  std::string name = "Dragonfly2 DR2-13S2M";  // Model name as the camera reports it.
  int widthPix = 1280;                        // Full sensor, columns.
  int heightPix = 960;                        // Full sensor, rows.
  double pixelPitchMm = 0.00375;              // Size of one sensor pixel.
  double focalLengthMm = 16.0;                // Lens.
  double workingDistanceMm = 550.0;           // Camera to the user's eyes, as set up.
  double fNumber = 4.0;                       // Aperture; sets the depth of field.

  // Focal length in pixels (the pinhole model's scale).
  double focalLengthPix() const { return focalLengthMm / pixelPitchMm; }
  // Pixels per millimetre in a plane facing the camera at the working distance.
  double densityPixPerMm() const { return focalLengthPix() / workingDistanceMm; }
  // Field of view at the working distance, millimetres.
  double fieldOfViewXMm() const { return widthPix / densityPixPerMm(); }
  double fieldOfViewYMm() const { return heightPix / densityPixPerMm(); }
};

}  // namespace eyesim
