// A rectangle in pixels by its top-left corner and its size: a window of a camera frame, an area
// of the screen the magnifier shows and where it shows it.
#pragma once

#include <cstdint>

namespace vistrel {

struct PixelRect {
  std::int32_t leftPix = 0;
  std::int32_t topPix = 0;
  std::int32_t widthPix = 0;
  std::int32_t heightPix = 0;

  bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= leftPix && y >= topPix && x < leftPix + widthPix && y < topPix + heightPix;
  }
  bool operator==(const PixelRect&) const = default;
};

}  // namespace vistrel
