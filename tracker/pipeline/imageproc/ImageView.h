// A read-only view of one 8-bit grey camera image (one byte a pixel, rows top to bottom), the
// input of every eye finder of the tracker. The view owns nothing; the pixels must outlive it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vistrel {

struct ImageView {
  const std::uint8_t* pixels = nullptr;
  std::int32_t widthPix = 0;
  std::int32_t heightPix = 0;
  std::ptrdiff_t strideBytes = 0;  // distance between the starts of two rows, >= widthPix

  bool empty() const { return pixels == nullptr || widthPix <= 0 || heightPix <= 0; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < widthPix && y < heightPix; }
  const std::uint8_t* row(int y) const { return pixels + y * strideBytes; }
  // The pixel at column x, row y; both must lie inside the image.
  std::uint8_t at(int x, int y) const { return pixels[y * strideBytes + x]; }
};

// A view of a tightly packed image (stride = width).
inline ImageView PackedImage(const std::uint8_t* pixels, int widthPix, int heightPix) {
  return ImageView{pixels, widthPix, heightPix, widthPix};
}

}  // namespace vistrel
