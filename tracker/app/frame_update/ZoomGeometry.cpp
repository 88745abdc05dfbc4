// Where the magnifier takes its picture and where it shows it (see ZoomGeometry.h).
#include "ZoomGeometry.h"

#include <algorithm>
#include <cmath>

namespace vistrel {
namespace {

// std::round sends halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Nearest(double v) { return static_cast<int>(std::round(v)); }  // halves away from zero

}  // namespace

// Example: a display of 1920 x 1080 pixels, 300 mm wide, and a 58 mm source at factor 2 gives 1920
// * 58 / 300 = 371.2, so a source width of 371. The height is 371 / 1.777... = 208.7, truncated to
// 208. The window is then 742 x 416. When the display reports no height, the ratio is 0 and the
// height stays 0.
ZoomSizes ComputeZoomSizes(double widthMm, const DisplayMetrics& display, int factor) {
  ZoomSizes s;
  s.sourceWidthPix = Nearest(display.ToPixX(widthMm));
  const double ratio = display.Ratio();
  s.sourceHeightPix = ratio > 0.0 ? static_cast<int>(s.sourceWidthPix / ratio) : 0;
  s.windowWidthPix = s.sourceWidthPix * factor;
  s.windowHeightPix = s.sourceHeightPix * factor;
  return s;
}

// Example: a 300 mm screen at factor 2 gives (300 - 10) / 5 = 58 mm. The area and its doubled copy
// then take 174 mm, which leaves the rest for the margin.
double MagnifierSourceWidthMm(const DisplayMetrics& display, int factor) {
  return (display.widthMm - kMagnifierMarginMm) / (2.0 * factor + 1.0);
}

MagnifierPlacement PlaceMagnifier(LPoint gaze, const DisplayMetrics& display, int factor) {
  MagnifierPlacement p;
  p.factor = std::max(factor, 1);
  const ZoomSizes s =
      ComputeZoomSizes(MagnifierSourceWidthMm(display, p.factor), display, p.factor);
  const int w = display.widthPix;
  const int h = display.heightPix;

  // Centres a span of `size` on `centre`, then pushes it back inside [0, screen). Example: centre
  // 1900, size 371 and screen 1920 give first 1715 and last 2085, so first becomes 1549. A span
  // wider than the screen starts at 0 when its start would be negative.
  auto place = [](int centre, int size, int screen) {
    int first = centre - size / 2;
    const int last = first + size - 1;
    if (first < 0) {
      first = 0;
    } else if (last >= screen) {
      first = screen - size;
    }
    return first;
  };
  p.source = {place(gaze.x, s.sourceWidthPix, w), place(gaze.y, s.sourceHeightPix, h),
              s.sourceWidthPix, s.sourceHeightPix};

  // A quarter of the margin in pixels: 10 mm on the display above is 64 pixels, so the gap is 16.
  const int gap = Nearest(display.ToPixX(kMagnifierMarginMm)) / 4;
  const int sourceRight = p.source.leftPix + p.source.widthPix - 1;
  p.window.widthPix = s.windowWidthPix;
  p.window.heightPix = s.windowHeightPix;
  // In the left half the window goes right of the area, otherwise left of it, so it never covers
  // the magnified area.
  p.window.leftPix = gaze.x < w / 2 ? sourceRight + gap : p.source.leftPix - gap - s.windowWidthPix;
  // The inner max keeps the clamp's upper bound at least 0 when the window is taller than the
  // screen.
  p.window.topPix =
      std::clamp(gaze.y - s.windowHeightPix / 2, 0, std::max(0, h - s.windowHeightPix));
  return p;
}

bool MagnifierToScreen(const MagnifierPlacement& placement, LPoint screen, LPoint& source) {
  if (!placement.window.Contains(screen.x, screen.y)) return false;
  // Inside the window both offsets are not negative: integer division rounds down.
  source = {placement.source.leftPix + (screen.x - placement.window.leftPix) / placement.factor,
            placement.source.topPix + (screen.y - placement.window.topPix) / placement.factor};
  return true;
}

}  // namespace vistrel
