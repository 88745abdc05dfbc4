// Paints the face canvas: smooth skin lit from the camera, two scales of value-noise texture,
// eyebrows with hair streaks, lid creases, eye sockets and the nose. All in millimetres around
// the eyes, so it looks the same at every pixel density.
#include "FaceCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Hash.h"

namespace eyesim {

namespace {

// Smoothly interpolated lattice noise in [-1, 1] with the given cell size; the lattice repeats
// every 256 cells, far beyond a face.
class ValueNoise {
 public:
  ValueNoise(std::uint64_t seed, double cellMm) : inv_(1.0 / cellMm), lattice_(256 * 256) {
    for (std::size_t i = 0; i < lattice_.size(); ++i) {
      lattice_[i] = static_cast<float>(2.0 * unitHash(seed, i, 0x5eed) - 1.0);
    }
  }
  double at(double xMm, double yMm) const {
    const double fx = xMm * inv_ + 4096.0;  // Keep the lattice coordinates positive.
    const double fy = yMm * inv_ + 4096.0;
    const double x0 = std::floor(fx);
    const double y0 = std::floor(fy);
    const double tx = smooth(fx - x0);
    const double ty = smooth(fy - y0);
    const auto ix = static_cast<unsigned>(x0);
    const auto iy = static_cast<unsigned>(y0);
    const double a = lattice(ix, iy), b = lattice(ix + 1, iy);
    const double c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    return (a + (b - a) * tx) * (1.0 - ty) + (c + (d - c) * tx) * ty;
  }

 private:
  static double smooth(double t) { return t * t * (3.0 - 2.0 * t); }
  double lattice(unsigned x, unsigned y) const { return lattice_[(y & 255u) * 256u + (x & 255u)]; }
  double inv_;
  std::vector<float> lattice_;
};

double band(double d, double halfWidth, double soft) {
  return std::clamp((halfWidth - std::abs(d)) / soft + 0.5, 0.0, 1.0);
}

}  // namespace

FaceCanvas::FaceCanvas(int frameWidth, int frameHeight, const Point2 eyeCentres[2], double scalePix,
                       std::uint64_t seed) {
  margin_ = std::clamp(static_cast<int>(std::ceil(40.0 * scalePix)), 16, 2048);
  width_ = frameWidth + 2 * margin_;
  height_ = frameHeight + 2 * margin_;
  pixels_.resize(static_cast<std::size_t>(width_) * height_);

  const ValueNoise blotches(seed ^ 0x1111, 5.0);
  const ValueNoise pores(seed ^ 0x2222, 0.45);
  const ValueNoise hair(seed ^ 0x3333, 0.6);
  const double midX = (eyeCentres[0].x + eyeCentres[1].x) / 2.0;
  const double midY = (eyeCentres[0].y + eyeCentres[1].y) / 2.0;
  const double inv = 1.0 / scalePix;
  double eyeX[2];
  for (int i = 0; i < 2; ++i) eyeX[i] = (eyeCentres[i].x - midX) * inv;
  const double eyeY = 0.0;

  for (int row = 0; row < height_; ++row) {
    const double yMm = (row - margin_ - midY) * inv;
    std::uint8_t* out = &pixels_[static_cast<std::size_t>(row) * width_];
    for (int col = 0; col < width_; ++col) {
      const double xMm = (col - margin_ - midX) * inv;
      const double r2 = (xMm * xMm + 0.6 * yMm * yMm) / (90.0 * 90.0);
      double v = 150.0 - 26.0 * std::min(r2, 2.0);
      v += 7.0 * blotches.at(xMm, yMm) + 3.0 * pores.at(xMm, yMm);
      for (int i = 0; i < 2; ++i) {
        const double dx = xMm - eyeX[i];
        const double dy = yMm - eyeY;
        // Eye socket: a soft shadow around the eye, deepest under the brow.
        const double socket = (dx * dx) / (21.0 * 21.0) + (dy + 2.0) * (dy + 2.0) / (15.0 * 15.0);
        if (socket < 1.0) v -= 14.0 * (1.0 - socket) * (1.0 - socket);
        // Upper lid crease.
        if (std::abs(dx) < 15.0) {
          const double crease = yMm - (eyeY - 8.0 + 0.012 * dx * dx);
          v -= 14.0 * band(crease, 0.45, 0.5) * (1.0 - std::abs(dx) / 15.0);
        }
        // Eyebrow: a thick arc with hair streaks.
        if (std::abs(dx) < 22.0) {
          const double brow = yMm - (eyeY - 17.0 + 0.015 * dx * dx);
          const double w = band(brow, 2.6, 1.2) * std::min(1.0, (22.0 - std::abs(dx)) / 6.0);
          if (w > 0.0) v -= w * (38.0 + 12.0 * hair.at(xMm * 3.0, yMm * 0.7));
        }
      }
      // Nose bridge a little brighter, its sides a little darker.
      const double belowBrows = std::clamp((yMm + 14.0) / 10.0, 0.0, 1.0);
      v += 6.0 * band(xMm, 6.0, 4.0) * belowBrows;
      v -= 8.0 * band(std::abs(xMm) - 12.0, 3.0, 3.0) * std::clamp((yMm - 10.0) / 20.0, 0.0, 1.0);
      out[col] = static_cast<std::uint8_t>(std::clamp(v, 60.0, 200.0));
    }
  }
}

void FaceCanvas::copyRow(int x, int y, int count, int shiftX, int shiftY, std::uint8_t* dst) const {
  const int row = std::clamp(y - shiftY + margin_, 0, height_ - 1);
  const std::uint8_t* src = &pixels_[static_cast<std::size_t>(row) * width_];
  int col = x - shiftX + margin_;
  int i = 0;
  // Left of the canvas: repeat its first column.
  for (; i < count && col < 0; ++i, ++col) dst[i] = src[0];
  const int inside = std::clamp(width_ - col, 0, count - i);
  if (inside > 0) {
    std::memcpy(dst + i, src + col, static_cast<std::size_t>(inside));
    i += inside;
  }
  for (; i < count; ++i) dst[i] = src[width_ - 1];
}

}  // namespace eyesim
