// The transposed copy of an image rectangle that column scans read: every pixel lands at its
// place for windows of whole 16 x 16 blocks, of partial blocks and smaller than one block, in an
// image whose rows are padded.
#include "PixelTranspose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vistrel {
namespace {

TEST(PixelTransposeTest, EveryPixelOfTheWindowLandsAtItsTransposedPlace) {
  constexpr int kWidth = 70;
  constexpr int kHeight = 50;
  constexpr int kStride = 77;
  std::vector<std::uint8_t> pixels(kStride * kHeight);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const ImageView image{pixels.data(), kWidth, kHeight, kStride};
  const PixelWindow windows[] = {
      {0, 0, 15, 15},   {3, 5, 34, 36}, {1, 2, 40, 19},  {0, 0, 69, 49},
      {60, 40, 69, 49}, {5, 5, 5, 5},   {10, 3, 30, 12}, {2, 30, 9, 49},
  };
  for (const PixelWindow& w : windows) {
    SCOPED_TRACE("window " + std::to_string(w.width()) + " x " + std::to_string(w.height()) +
                 " at (" + std::to_string(w.left) + ", " + std::to_string(w.top) + ")");
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w.width()) * w.height() + 1, 0xEE);
    TransposeWindow(image, w, out.data());
    int wrong = 0;
    for (int x = w.left; x <= w.right; ++x) {
      for (int y = w.top; y <= w.bottom; ++y) {
        wrong += out[(x - w.left) * w.height() + (y - w.top)] != image.at(x, y);
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(out.back(), 0xEE) << "wrote beyond the window's bytes";
  }
}

}  // namespace
}  // namespace vistrel
