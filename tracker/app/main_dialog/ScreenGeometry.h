// The display as the tracker's windows measure it: its size in pixels and in millimetres, and
// the conversion of millimetres to pixels that every window size given in millimetres goes
// through (rounded to the nearest whole pixel, halves away from zero). The program fills it
// from the exchange library's display size; tests fill it themselves.
#pragma once

#include <cmath>
#include <cstdint>

namespace vistrel {

struct ScreenGeometry {
  std::int32_t widthPix = 0;
  std::int32_t heightPix = 0;
  double widthMm = 285.0;
  double heightMm = 215.0;

  // Display_ToPixX / Display_ToPixY (0 when the size in millimetres is 0).
  double ToPixX(double xMm) const { return widthMm > 0.0 ? widthPix * xMm / widthMm : 0.0; }
  double ToPixY(double yMm) const { return heightMm > 0.0 ? heightPix * yMm / heightMm : 0.0; }
  // The same, to the nearest whole pixel.
  std::int32_t NearestPixX(double xMm) const {
    return static_cast<std::int32_t>(std::round(ToPixX(xMm)));
  }
  std::int32_t NearestPixY(double yMm) const {
    return static_cast<std::int32_t>(std::round(ToPixY(yMm)));
  }
};

}  // namespace vistrel
