// Small hand-built grey images for the finders' tests: a background with dark disks, bright
// spots and bars drawn into it. Disks and ellipses are drawn with their pixel coverage (16 x 16
// samples a pixel), so their centres are known to a hundredth of a pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ImageView.h"

namespace vistrel::test {

// Pixels a millimetre of the finders' test images: eyesim's camera, the 16 mm lens at 55 cm.
inline constexpr double kTestImageDensity = 7.76;

class TestImage {
 public:
  TestImage(int widthPix, int heightPix, std::uint8_t background)
      : width_(widthPix),
        height_(heightPix),
        pixels_(std::size_t(widthPix) * heightPix, background) {}

  int width() const { return width_; }
  int height() const { return height_; }
  ImageView view() const { return PackedImage(pixels_.data(), width_, height_); }
  std::uint8_t* data() { return pixels_.data(); }
  std::uint8_t at(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
  void Set(int x, int y, std::uint8_t v) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[std::size_t(y) * width_ + x] = v;
  }
  // Every pixel of columns x0..x1 and rows y0..y1 (inclusive).
  void Fill(int x0, int y0, int x1, int y1, std::uint8_t v) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) Set(x, y, v);
    }
  }
  // An ellipse with semi-axes rx, ry (pixels) centred on (cx, cy), blended by coverage.
  void Ellipse(double cx, double cy, double rx, double ry, std::uint8_t v) {
    const int x0 = static_cast<int>(std::floor(cx - rx - 1));
    const int x1 = static_cast<int>(std::ceil(cx + rx + 1));
    const int y0 = static_cast<int>(std::floor(cy - ry - 1));
    const int y1 = static_cast<int>(std::ceil(cy + ry + 1));
    constexpr int kSamples = 16;
    for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y) {
      for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x) {
        int inside = 0;
        for (int sy = 0; sy < kSamples; ++sy) {
          for (int sx = 0; sx < kSamples; ++sx) {
            const double px = x - 0.5 + (sx + 0.5) / kSamples;
            const double py = y - 0.5 + (sy + 0.5) / kSamples;
            const double dx = (px - cx) / rx;
            const double dy = (py - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) ++inside;
          }
        }
        if (inside == 0) continue;
        const double share = inside / double(kSamples * kSamples);
        std::uint8_t& p = pixels_[std::size_t(y) * width_ + x];
        p = static_cast<std::uint8_t>(std::lround(p * (1.0 - share) + v * share));
      }
    }
  }
  void Disk(double cx, double cy, double r, std::uint8_t v) { Ellipse(cx, cy, r, r, v); }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace vistrel::test
