// Placing a grabbed frame of a FlyCapture or Sumix camera into the image the processor works on:
// a full frame is used in place when it needs no mirroring, else copied mirrored into the work
// image; a tracking window is copied, mirrored as needed, to where it lies in the work image,
// with what an earlier window left behind cleared.
//
// Threads: as CVideoCap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "CameraLayerState.h"

namespace vistrel {

// The pixels a camera delivered.
struct GrabbedPixels {
  const std::uint8_t* pixels = nullptr;
  std::ptrdiff_t strideBytes = 0;
  std::int32_t widthPix = 0;
  std::int32_t heightPix = 0;
};

// A full frame; false (a bad frame) when it has no pixels, has another size than the image (a
// window still under way) or needs a work image that does not exist.
bool PlaceFullFrame(CameraLayerState& state, const GrabbedPixels& frame);

// A tracking window. Its top is embeddedTop when the camera reported it in the frame, else where
// it was requested once the countdown of frames after a move has run out; its left edge is the
// requested one where the window has columns of its own (columns), else 0. False when there
// are no pixels or no work image.
bool PlaceWindow(CameraLayerState& state, const GrabbedPixels& frame, bool columns,
                 std::optional<std::int32_t> embeddedTop);

}  // namespace vistrel
