// The image geometry that turns the image processing's physical lengths into pixels: the image
// size and the pixel densities (pixels per millimetre of the configured field of view). Every
// length the finders are given in millimetres is multiplied by the density of its direction.
#pragma once

#include "VideoCapSettings.h"

namespace vistrel {

struct ImageScales {
  int widthPix = 0;
  int heightPix = 0;
  double densityXPixPerMm = 1.0;  // image width / horizontal field of view
  double densityYPixPerMm = 1.0;  // image height / vertical field of view

  // Densities from the image size and the field of view in millimetres (a field of view outside
  // the usable range, 0 and below included, counts as 1.0 mm, the configuration's default:
  // UsableFieldOfViewMm).
  static ImageScales FromFieldOfView(int widthPix, int heightPix, double fovXMm, double fovYMm) {
    ImageScales s;
    s.widthPix = widthPix;
    s.heightPix = heightPix;
    s.densityXPixPerMm = widthPix / UsableFieldOfViewMm(fovXMm);
    s.densityYPixPerMm = heightPix / UsableFieldOfViewMm(fovYMm);
    return s;
  }
  bool operator==(const ImageScales&) const = default;
};

}  // namespace vistrel
