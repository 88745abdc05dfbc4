// The image geometry that turns the image processing's physical lengths into pixels: the image
// size and the pixel densities (pixels per millimetre of the configured field of view). Every
// length the finders are given in millimetres is multiplied by the density of its direction.
#pragma once

namespace vistrel {

struct ImageScales {
  int widthPix = 0;
  int heightPix = 0;
  double densityXPixPerMm = 1.0;  // image width / horizontal field of view
  double densityYPixPerMm = 1.0;  // image height / vertical field of view

  // Densities from the image size and the field of view in millimetres (a field of view that is
  // not positive counts as 1.0 mm, the configuration's default).
  static ImageScales FromFieldOfView(int widthPix, int heightPix, double fovXMm, double fovYMm) {
    ImageScales s;
    s.widthPix = widthPix;
    s.heightPix = heightPix;
    s.densityXPixPerMm = widthPix / (fovXMm > 0.0 ? fovXMm : 1.0);
    s.densityYPixPerMm = heightPix / (fovYMm > 0.0 ? fovYMm : 1.0);
    return s;
  }
  bool operator==(const ImageScales&) const = default;
};

}  // namespace vistrel
