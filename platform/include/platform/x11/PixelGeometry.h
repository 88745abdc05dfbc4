// Screen points, sizes and rectangles in pixels of the X screen, as the window and input calls
// use them.
#pragma once

namespace platform {

struct PixelPoint {
  int xPix = 0;
  int yPix = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct PixelSize {
  int widthPix = 0;
  int heightPix = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// A rectangle: its top-left corner and its size.
struct PixelRect {
  PixelPoint topLeft;
  PixelSize size;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace platform
