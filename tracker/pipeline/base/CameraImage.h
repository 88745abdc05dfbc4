// The image state that the camera layer shares with the image processor and the image display:
// the image size, where the latest frame's pixels are, which image the processor works on, the
// full-size work image, and how each axis of the camera's image is turned against the display.
// Written by the camera layer on the frame thread (or while the frame thread is parked) and read
// by the others between frames.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vistrel {

// Bytes of each of the three image buffers allocated at start-up; no frame the tracker works
// on may be larger.
inline constexpr std::size_t kImageBufferBytes = 25'000'000;

// The pixels of a packed 8-bit image (rows widthPix bytes apart) and the size they have.
struct PackedPixels {
  const std::uint8_t* pixels = nullptr;
  std::int32_t widthPix = 0;
  std::int32_t heightPix = 0;

  // widthPix x heightPix, 0 when there are no pixels or a size is not positive.
  std::size_t bytes() const {
    if (pixels == nullptr || widthPix <= 0 || heightPix <= 0) return 0;
    return static_cast<std::size_t>(widthPix) * static_cast<std::size_t>(heightPix);
  }
};

struct CameraImage {
  std::int32_t widthPix = 0;  // size of the frames the processor works on
  std::int32_t heightPix = 0;
  std::int32_t fullWidthPix = 0;  // size of a full (untracked) frame
  std::int32_t fullHeightPix = 0;
  std::uint8_t* grabbed = nullptr;     // pixels of the latest grab
  std::uint8_t* processing = nullptr;  // the image the processor works on (widthPix wide)
  std::uint8_t* display = nullptr;     // the image the display shows
  std::uint8_t* work = nullptr;        // full-size work image (kImageBufferBytes), or null
  // Orientation of each axis, -1 or 1: the camera's image is mirrored on an axis where the
  // wanted orientation differs from the actual one.
  std::int32_t wantedOrientationX = -1;
  std::int32_t wantedOrientationY = -1;
  std::int32_t actualOrientationX = -1;
  std::int32_t actualOrientationY = -1;

  bool mirrorX() const { return wantedOrientationX != actualOrientationX; }
  bool mirrorY() const { return wantedOrientationY != actualOrientationY; }
};

}  // namespace vistrel
