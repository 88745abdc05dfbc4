// Placing full frames and tracking windows into the processing image.
#include "FramePlacement.h"

#include <algorithm>
#include <cstring>

#include "FrameWindow.h"

namespace vistrel {

// A frame that needs no mirroring and has no row padding is used in place, so processing and
// display point at the camera's buffer. Otherwise it is copied, mirrored, into the work image.
bool PlaceFullFrame(CameraLayerState& state, const GrabbedPixels& frame) {
  CameraImage& image = state.image;
  if (frame.pixels == nullptr || frame.widthPix != image.widthPix ||
      frame.heightPix != image.heightPix) {
    return false;
  }
  // Clearing previousTracking makes the next PlaceWindow zero the whole work image, since the full
  // frame overwrote it.
  state.window.previousTracking = false;
  state.window.placedTop = 0;
  state.window.placedLeft = 0;
  const bool mirrorX = image.mirrorX();
  const bool mirrorY = image.mirrorY();
  if (!mirrorX && !mirrorY && frame.strideBytes == frame.widthPix) {
    image.processing = image.display = const_cast<std::uint8_t*>(frame.pixels);
    return true;
  }
  if (image.work == nullptr) return false;
  CopyWindowIntoFrame(image.work, frame.widthPix, PixelRect{0, 0, frame.widthPix, frame.heightPix},
                      frame.pixels, frame.strideBytes, mirrorX, mirrorY);
  image.processing = image.display = image.work;
  return true;
}

bool PlaceWindow(CameraLayerState& state, const GrabbedPixels& frame, bool columns,
                 std::optional<std::int32_t> embeddedTop) {
  CameraImage& image = state.image;
  FrameWindowGeometry& w = state.window;
  if (frame.pixels == nullptr || image.work == nullptr) return false;
  std::int32_t top = 0;
  std::int32_t left = 0;
  if (embeddedTop) {
    top = *embeddedTop;
  } else {
    // Without an embedded top, a requested position takes effect only when the countdown after a
    // move reaches zero, so frames grabbed before the camera moved keep the old position.
    if (w.countdown > 0) --w.countdown;
    if (w.countdown == 0) {
      w.deliveredTop = w.requestedTop;
      w.deliveredLeft = w.requestedLeft;
    }
    top = w.deliveredTop;
    left = columns ? w.deliveredLeft : 0;
  }
  const std::int32_t height = std::min(frame.heightPix, image.heightPix);
  const std::int32_t width = std::min(frame.widthPix, image.widthPix);
  // Mirroring flips the window's position. With image height 960, top 100 and height 200, the
  // mirrored top is 960 − 100 − 200 = 660; clamping then keeps the window inside the image.
  if (image.mirrorY()) top = image.heightPix - top - height;
  if (columns && image.mirrorX()) left = image.widthPix - left - width;
  top = std::clamp(top, 0, image.heightPix - height);
  left = std::clamp(left, 0, image.widthPix - width);
  const PixelRect window{left, top, width, height};

  // After a tracking frame, only the parts of the old window outside the new one are cleared;
  // otherwise the whole work image is zeroed first.
  if (w.previousTracking) {
    ClearOutsideWindow(image.work, image.widthPix, w.previousWindow, window, columns);
  } else {
    std::memset(image.work, 0, static_cast<std::size_t>(image.widthPix) * image.heightPix);
  }
  CopyWindowIntoFrame(image.work, image.widthPix, window, frame.pixels, frame.strideBytes,
                      image.mirrorX(), image.mirrorY());
  w.previousWindow = window;
  w.previousTracking = true;
  w.placedTop = top;
  w.placedLeft = left;
  image.processing = image.display = image.work;
  return true;
}

}  // namespace vistrel
