// The test-image device's picture.
#include "app/TestImage.h"

#include <cstring>

namespace vistrel {

// Null pixels or a non-positive size leave the buffer untouched; otherwise every byte becomes 128,
// so 4 x 3 writes 12 bytes.
void LoadTestImage(std::uint8_t* pixels, std::int32_t widthPix, std::int32_t heightPix) {
  if (pixels == nullptr || widthPix <= 0 || heightPix <= 0) return;
  std::memset(pixels, 128,
              static_cast<std::size_t>(widthPix) * static_cast<std::size_t>(heightPix));
}

}  // namespace vistrel
