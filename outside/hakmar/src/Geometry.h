// Screen points and rectangles of the hook library, in pixels of the X screen.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace hakmar {

// X coordinates are 16-bit: no point of the library lies farther than this from the origin.
inline constexpr double kMaxCoordinatePix = 32767.0;

// A coordinate rounded to whole pixels and held within +-kMaxCoordinatePix (NaN gives 0), so that
// no gaze or request, however far off, overflows an int.
inline int roundedCoordinate(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::lround(std::clamp(value, -kMaxCoordinatePix, kMaxCoordinatePix)));
}

struct PointPix {
  int x = 0;
  int y = 0;
  friend bool operator==(const PointPix&, const PointPix&) = default;
};

// A point with fractions, as gaze arrives.
struct PointF {
  double x = 0.0;
  double y = 0.0;
  PointPix rounded() const { return {roundedCoordinate(x), roundedCoordinate(y)}; }
};

// Inclusive edges, as the front end passes rectangles: a 1280 x 1024 screen is 0, 0, 1279, 1023.
struct RectPix {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;

  // The rectangle of edges a caller gave, each held within +-kMaxCoordinatePix (roundedCoordinate).
  static RectPix fromEdges(double left, double top, double right, double bottom) {
    return {roundedCoordinate(left), roundedCoordinate(top), roundedCoordinate(right),
            roundedCoordinate(bottom)};
  }
  // The rectangle of a corner and a size a caller gave, held as fromEdges holds it.
  static RectPix fromCornerAndSize(double left, double top, double width, double height) {
    return fromEdges(left, top, left + width - 1, top + height - 1);
  }

  bool isEmpty() const { return right < left || bottom < top; }
  // Counted in 64 bits and held within an int: edges far apart never overflow.
  int width() const { return span(left, right); }
  int height() const { return span(top, bottom); }
  bool contains(PointF p) const {
    return !isEmpty() && p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }
  bool contains(PointPix p) const { return contains(PointF{double(p.x), double(p.y)}); }
  PointF clamp(PointF p) const {
    if (isEmpty()) return p;
    return {std::clamp(p.x, double(left), double(right)),
            std::clamp(p.y, double(top), double(bottom))};
  }
  friend bool operator==(const RectPix&, const RectPix&) = default;

 private:
  static int span(int from, int to) {
    const std::int64_t pixels = std::int64_t{to} - from + 1;
    return static_cast<int>(std::clamp<std::int64_t>(pixels, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
  }
};

}  // namespace hakmar
