// The test-image device behind the camera layer (see TestImageCamera.h).
#include "TestImageCamera.h"

#include <cmath>

#include "Clock.h"
#include "TestImageFile.h"

namespace vistrel {
namespace {

constexpr double kBandMm = 40.0;

}  // namespace

bool TestImageCamera::Connect(int index) {
  const DeviceTypeRow& row = state_.table[index];
  FrameWindowGeometry& w = state_.window;
  w.pixelUnitX = w.pixelUnitY = w.offsetUnitX = w.offsetUnitY = 2;
  const double fovYMm = state_.stored->FOVYMM > 0.0 ? state_.stored->FOVYMM : 1.0;
  // Band height is 40 mm of the row's height in pixels, halved, truncated and doubled so it stays
  // even. For example, 480 rows over FOVYMM 20 give 480 / 20 x 40 x 0.5 = 480, so the band is 960.
  // A stored FOVYMM of zero or below counts as 1 mm.
  w.bandHeight = 2 * static_cast<std::int32_t>(std::trunc(row.heightPix / fovYMm * kBandMm * 0.5));
  // Clearing the flag makes the next grab load the test picture again at the connected row's size.
  loaded_ = false;
  return true;
}

GrabOutcome TestImageCamera::Grab() {
  state_.CountGrab();
  state_.frameTimeMs = GetTimeMs(false);
  // After the first load, grabs leave the buffer as it is, so the same picture is processed every
  // frame. Without an own buffer nothing is loaded and the flag stays clear.
  if (loaded_ || state_.ownBuffer == nullptr) return GrabOutcome::kGood;
  loaded_ = true;
  const DeviceTypeRow& row = CurrentRow();
  LoadTestImageFile(state_.ownBuffer.get(), row.widthPix, row.heightPix);
  return GrabOutcome::kGood;
}

}  // namespace vistrel
