// The camera layer's shared state: binning, pixel density and the grab-failure log.
#include "CameraLayerState.h"

#include <cstdlib>

#include "Clock.h"
#include "Log.h"

namespace vistrel {
namespace {

constexpr double kLogIntervalMs = 1000.0;

}  // namespace

int CameraLayerState::CurrentIndex() const {
  const int index = stored->CurrentDevID;
  // A stored index outside the table becomes kRowNone instead of indexing past the table.
  return index >= 0 && index < kDeviceTypeCount ? index : kRowNone;
}

std::int32_t CameraLayerState::Binning() const {
  const std::int32_t b = std::abs(options->CustomParams_Binning);
  // A negative binning is used by its magnitude. Zero counts as 1, so the callers' divisions by
  // the binning never divide by zero.
  return b == 0 ? 1 : b;
}

void CameraLayerState::ImageDensity(double& densityXPixPerMm, double& densityYPixPerMm) const {
  densityXPixPerMm = image.widthPix / UsableFieldOfViewMm(stored->FOVXMM);
  densityYPixPerMm = image.heightPix / UsableFieldOfViewMm(stored->FOVYMM);
}

void CameraLayerState::GrabFailed(const std::string& line) {
  ++grabFailures;
  LogAtMostOncePerSecond(lastGrabFailureLogMs, line);
}

void LogAtMostOncePerSecond(double& lastLogMs, const std::string& line) {
  const double now = GetTimeMs(false);
  // A line arriving within 1000 ms of the last logged one is dropped and does not restart the
  // interval. The initial -1e9 lets the first failure through.
  if (now - lastLogMs < kLogIntervalMs) return;
  lastLogMs = now;
  LogMessage(line);
}

}  // namespace vistrel
