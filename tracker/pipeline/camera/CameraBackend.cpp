// What every camera does by default, and the frame window's geometry that all of them share.
#include "CameraBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vistrel {
namespace {

// Rounds toward zero, so negative values move up: -2.5 becomes -2.
std::int32_t Truncate(double value) { return static_cast<std::int32_t>(std::trunc(value)); }

// value rounded down to a multiple of unit (a unit below 1 counts as 1).
std::int32_t MultipleOf(std::int32_t unit, double value) {
  unit = std::max(unit, 1);
  // Example: with unit 8, 101.5 gives 12 x 8 = 96, and -20 gives -2 x 8 = -16, which the callers
  // raise to 0.
  return unit * Truncate(value / unit);
}

}  // namespace

bool CameraBackend::PlaceOwnBuffer() {
  CameraImage& image = state_.image;
  // Processing and display share the own buffer. Clearing previousTracking stops the next frame
  // from being treated as a placed window. Returns false when no own buffer exists.
  image.processing = image.display = state_.ownBuffer.get();
  state_.window.previousTracking = false;
  return image.processing != nullptr;
}

bool CameraBackend::Place() { return PlaceOwnBuffer(); }

PackedPixels CameraBackend::CurrentImage() const {
  const CameraImage& image = state_.image;
  return {image.processing, image.widthPix, image.heightPix};
}

void CameraBackend::SizeBand(const DeviceTypeRow& row) {
  FrameWindowGeometry& w = state_.window;
  const std::int32_t percent = std::clamp(Options().camera.Camera_ImageROIPercentage, 10, 100);
  w.windowFraction = percent / 100.0;
  // The percentage is clamped to 10..100. Example: height 1944 at 25% is 486, and with a pixel
  // unit of 4 this becomes 484.
  w.bandHeight = MultipleOf(w.pixelUnitY, row.heightPix * w.windowFraction);
}

void CameraBackend::UseFullFrame(const DeviceTypeRow& row) {
  state_.window.grabHeight = row.heightPix;
  state_.window.requestedTop = 0;
}

void CameraBackend::TrackingPosition() {
  FrameWindowGeometry& w = state_.window;
  const CameraImage& image = state_.image;
  w.grabHeight = w.bandHeight;
  // Centres the band on the eye, aligns it down to the offset unit and stops it at 0. Example:
  // height 1944, band 484, eye at 1900: 1658 aligns to 1656, which overruns the image, so top
  // becomes 1460.
  w.requestedTop = std::max(MultipleOf(w.offsetUnitY, w.eyeCentreYPix - w.bandHeight / 2.0), 0);
  if (w.requestedTop + w.bandHeight - 1 >= image.heightPix) {
    w.requestedTop = std::max(image.heightPix - w.bandHeight, 0);
  }
  if (!WindowHasColumns()) return;
  w.grabWidth = w.bandWidth;
  w.requestedLeft = std::max(MultipleOf(w.offsetUnitX, w.eyeCentreXPix - w.bandWidth / 2.0), 0);
  if (w.requestedLeft + w.bandWidth - 1 >= image.widthPix) {
    // On overrun, the band is kept two columns clear of the right edge.
    w.requestedLeft = std::max(image.widthPix - w.bandWidth - 2, 0);
  }
}

void CameraBackend::MirrorRequestedPosition(const DeviceTypeRow& row) {
  FrameWindowGeometry& w = state_.window;
  const std::int32_t b = WindowBinning();
  // Reflects the position within the binned row. Example: height 1944, binning 1, grab 484, top
  // 100 gives 1360.
  if (state_.image.mirrorY()) w.requestedTop = row.heightPix / b - w.grabHeight - w.requestedTop;
  if (WindowHasColumns() && state_.image.mirrorX()) {
    w.requestedLeft = row.widthPix / b - w.requestedLeft - w.grabWidth;
  }
}

bool CameraBackend::SetRate(int index) {
  const DeviceTypeRow& row = state_.table[index];
  state_.window.countdown = 0;
  // The band is sized before it is positioned, because TrackingPosition reads bandHeight.
  // Mirroring comes last so that it sees the final position.
  SizeBand(row);
  if (state_.window.trackingWindow) {
    TrackingPosition();
  } else {
    UseFullFrame(row);
  }
  MirrorRequestedPosition(row);
  return ApplyWindow(index);
}

bool CameraBackend::MoveWindow(int index) {
  TrackingPosition();
  MirrorRequestedPosition(state_.table[index]);
  // Set before ApplyWindowPosition, which may change it.
  state_.window.countdown = 2;
  return ApplyWindowPosition();
}

GainSampleArea CameraBackend::AutoGainArea(const PackedPixels& image) const {
  const FrameWindowGeometry& w = state_.window;
  double densityX = 1.0;
  double densityY = 1.0;
  state_.ImageDensity(densityX, densityY);
  GainSampleArea area;
  // The sampling step is 10 mm in pixels, at least 1.
  area.stepXPix = std::max(Truncate(10.0 * densityX), 1);
  area.stepYPix = std::max(Truncate(10.0 * densityY), 1);
  const bool band = WindowHasColumns() && w.trackingWindow;
  // Clamping the placed position into the image keeps the remaining width and height from going
  // negative.
  area.leftPix = band ? std::clamp(w.placedLeft, 0, image.widthPix) : 0;
  area.widthPix = band ? std::min(w.grabWidth, image.widthPix - area.leftPix) : image.widthPix;
  area.topPix = std::clamp(w.placedTop, 0, image.heightPix);
  area.heightPix = std::min(w.grabHeight, image.heightPix - area.topPix);
  return area;
}

}  // namespace vistrel
