// A rectangle of image pixels given by its inclusive bounds, the search area of a finder.
#pragma once

#include <algorithm>

namespace vistrel {

struct PixelWindow {
  int left = 0;
  int top = 0;
  int right = -1;   // inclusive
  int bottom = -1;  // inclusive

  bool empty() const { return right < left || bottom < top; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  // The part that lies inside a width x height image.
  PixelWindow ClippedTo(int widthPix, int heightPix) const {
    return {std::max(left, 0), std::max(top, 0), std::min(right, widthPix - 1),
            std::min(bottom, heightPix - 1)};
  }
  bool operator==(const PixelWindow&) const = default;
};

}  // namespace vistrel
