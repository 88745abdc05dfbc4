// Where the magnifier takes its picture and where it shows it: the source area around the gaze
// point, kept on the screen, and the window f times its size beside it, on the side with more
// room. Also the way back: which screen pixel is painted at a point of the magnifier.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include "PixelRect.h"

namespace vistrel {

// The display as the exchange library gives it.
struct DisplayMetrics {
  int widthPix = 0;
  int heightPix = 0;
  double widthMm = 285.0;
  double heightMm = 215.0;
  double ToPixX(double mm) const { return widthMm > 0.0 ? widthPix * mm / widthMm : 0.0; }
  // Width over height in pixels; 0 without a screen.
  double Ratio() const { return heightPix > 0 ? static_cast<double>(widthPix) / heightPix : 0.0; }
};

struct ZoomSizes {
  int sourceWidthPix = 0;
  int sourceHeightPix = 0;
  int windowWidthPix = 0;
  int windowHeightPix = 0;
};

struct MagnifierPlacement {
  PixelRect source;  // the magnified screen area
  PixelRect window;  // where the magnifier shows it
  int factor = 1;
};

// Millimetres kept free at the screen's sides and used for the gap between area and window.
inline constexpr double kMagnifierMarginMm = 10.0;

// The sizes for a source width in millimetres: the width in pixels (nearest, halves away from
// zero), the height by the display's ratio (truncated), the window f times both.
ZoomSizes ComputeZoomSizes(double widthMm, const DisplayMetrics& display, int factor);

// The source width in millimetres that leaves room for the area and its f-times copy side by
// side: (display width - margin) / (2 f + 1).
double MagnifierSourceWidthMm(const DisplayMetrics& display, int factor);

// The placement for a gaze point. A factor below 1 is taken as 1.
MagnifierPlacement PlaceMagnifier(LPoint gaze, const DisplayMetrics& display, int factor);

// The screen pixel painted at the screen point of the magnifier window: the source pixel whose
// f x f block holds it (rounded down). False, with `source` untouched, for a point outside the
// window.
bool MagnifierToScreen(const MagnifierPlacement& placement, LPoint screen, LPoint& source);

}  // namespace vistrel
