// A rectangle in pixels by its edges: left and top inside it, right and bottom just outside. The
// tracker's window parts (client-area pixels) and the screen rectangles its window publishes to
// the frame thread are given so.
#pragma once

#include <cstdint>

namespace vistrel {

struct PixRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  std::int32_t width() const { return right - left; }
  std::int32_t height() const { return bottom - top; }
  bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  bool operator==(const PixRect&) const = default;
};

}  // namespace vistrel
