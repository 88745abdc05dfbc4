// The face around the eyes, precomputed once per frame geometry: skin with its texture and the
// light's fall-off, eyebrows, lid creases, eye sockets and the nose bridge, at the set-up head
// position. A frame copies its rows with the head's shift, so only the eyes need per-frame work.
#pragma once

#include <cstdint>
#include <vector>

#include "eyesim/Geometry.h"

namespace eyesim {

class FaceCanvas {
 public:
  // frameWidth x frameHeight: the frame; eyeCentres: the two eyes' lid centres at the set-up
  // head position (frame pixels); scalePix: frame pixels per millimetre at the eyes.
  FaceCanvas(int frameWidth, int frameHeight, const Point2 eyeCentres[2], double scalePix,
             std::uint64_t seed);

  // Copies `count` pixels of frame row `y` starting at column `x` into dst, for a face shifted
  // by (shiftX, shiftY) frame pixels from its set-up position. Parts beyond the canvas repeat
  // its edge.
  void copyRow(int x, int y, int count, int shiftX, int shiftY, std::uint8_t* dst) const;

 private:
  int width_ = 0;  // Canvas size: the frame plus a margin on every side.
  int height_ = 0;
  int margin_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace eyesim
