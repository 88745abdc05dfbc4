// The tracking-window control of the image processor.
#include "TrackingWindowControl.h"

#include <algorithm>
#include <cmath>

#include "EyeChannel.h"
#include "Rounding.h"

namespace vistrel {
namespace {

// Centre x of a Sumix window for one eye in use (eyesToProcess 0 or 1).
double SingleEyeCentreX(const TrackingWindowInputs& in, const EyeChannel& a, const EyeChannel& b) {
  if (in.eyesToProcess == 0) return a.side == kRightEye ? b.pupil.xPix : a.pupil.xPix;
  return a.side == kRightEye ? a.pupil.xPix : b.pupil.xPix;
}

// The tracked pupil's x moved toward the other (missing) eye by `offset`.
double TowardOtherEye(const EyeChannel& tracked, const EyeChannel& other, double offset) {
  return tracked.pupil.xPix + (other.side == kLeftEye ? offset : -offset);
}

double ActiveCentreX(const TrackingWindowInputs& in, const EyeChannel& a, const EyeChannel& b,
                     int windowWidthPix) {
  if (in.eyesToProcess == 0 || in.eyesToProcess == 1) return SingleEyeCentreX(in, a, b);
  const double o = in.firstRate;
  const double m = in.secondRate;
  if (o != 0.0 && m != 0.0) return Trunc(a.pupil.xPix + b.pupil.xPix) / 2;
  const double offset = in.interPupilDistancePix != 0.0 ? in.interPupilDistancePix / 2.0
                                                        : static_cast<double>(windowWidthPix / 4);
  if (o != 0.0) return Trunc(TowardOtherEye(a, b, offset));
  return Trunc(TowardOtherEye(b, a, offset));
}

double StartingCentreX(const TrackingWindowInputs& in, const EyeChannel& a, const EyeChannel& b,
                       int configuredWidthPix) {
  if (in.eyesToProcess == 0 || in.eyesToProcess == 1) return SingleEyeCentreX(in, a, b);
  const double o = in.firstRate;
  const double m = in.secondRate;
  if (o != 0.0 && m != 0.0) {
    const double mid = (a.pupil.xPix + b.pupil.xPix) / 2.0;
    const double x = Trunc((o * a.pupil.xPix + m * b.pupil.xPix) / (o + m));
    const double reach = 10.0 * in.densityXPixPerMm;
    return std::clamp(x, static_cast<double>(Trunc(mid - reach)),
                      static_cast<double>(Trunc(mid + reach)));
  }
  const double offset = configuredWidthPix / 4;
  if (o != 0.0) return TowardOtherEye(a, b, offset);
  return TowardOtherEye(b, a, offset);
}

bool WindowNeedsMove(const TrackingWindowInputs& in, const EyeChannel& a, const EyeChannel& b,
                     const TrackingWindowState& w) {
  const int width = in.widthPix;
  const int height = in.heightPix;
  double minX = width;
  double maxX = 0.0;
  double minY = height;
  double maxY = 0.0;
  for (const auto& [c, rate] : {std::pair{&a, in.firstRate}, std::pair{&b, in.secondRate}}) {
    if (rate == 0.0) continue;
    minX = std::min(minX, c->pupil.xPix);
    maxX = std::max(maxX, c->pupil.xPix);
    minY = std::min(minY, c->pupil.yPix);
    maxY = std::max(maxY, c->pupil.yPix);
  }
  if (in.mirrorX) {
    const double lo = width - maxX;
    maxX = width - minX;
    minX = lo;
  }
  if (in.mirrorY) {
    const double lo = height - maxY;
    maxY = height - minY;
    minY = lo;
  }
  const int thrX = Trunc(width * in.moveThresholdPercent / 100.0);
  const int thrY = Trunc(height * in.moveThresholdPercent / 100.0);
  const bool leftEdge = w.leftPix + thrX >= minX && w.leftPix > w.marginXPix;
  const bool topEdge = w.topPix + thrY >= minY && w.topPix > w.marginYPix;
  const bool rightEdge = w.leftPix - thrX + w.widthPix < maxX &&
                         std::abs(w.leftPix - width + w.widthPix) > w.marginXPix;
  const bool bottomEdge = w.topPix - thrY + w.heightPix < maxY &&
                          std::abs(w.topPix - height + w.heightPix) > w.marginYPix;
  return leftEdge || topEdge || rightEdge || bottomEdge;
}

}  // namespace

void ControlTrackingWindow(const TrackingWindowInputs& in, const EyeChannel& a, const EyeChannel& b,
                           CameraLink& camera) {
  if (!camera.WindowCapable()) return;
  TrackingWindowState& w = camera.TrackingWindow();
  const double o = in.firstRate;
  const double m = in.secondRate;
  const bool sumix = camera.Kind() == kDeviceSumix;
  if (w.active) {
    if ((a.state == kEyeLost && b.state == kEyeLost) || (o == 0.0 && m == 0.0)) {
      w.active = false;
      camera.SetCameraRate();
      return;
    }
    w.centreYPix = Trunc((o * a.pupil.yPix + m * b.pupil.yPix) / (o + m));
    if (sumix) w.centreXPix = ActiveCentreX(in, a, b, w.widthPix);
    if (w.settlingFrames != 0 && !w.forceUpdate) return;
    if (!sumix || WindowNeedsMove(in, a, b, w)) camera.MoveTrackingWindow();
    return;
  }
  if (!(a.state == kEyeFound || b.state == kEyeFound) || !(o > 0.4 || m > 0.4)) return;
  w.active = true;
  w.centreYPix = Trunc((o * a.pupil.yPix + m * b.pupil.yPix) / (o + m));
  if (sumix) w.centreXPix = StartingCentreX(in, a, b, w.configuredWidthPix);
  switch (in.eyesToProcess) {
    case 2:
    case 3:
      camera.SetCameraRate();
      break;
    case 0:
    case 1: {
      const int wanted = in.eyesToProcess == 0 ? kLeftEye : kRightEye;
      const EyeChannel& eye = a.side == wanted ? a : b;
      if (eye.state == kEyeFound) {
        camera.SetCameraRate();
      } else {
        w.active = false;
      }
      break;
    }
    default:
      w.active = false;
      break;
  }
}

}  // namespace vistrel
