// The tracking-window control of the image processor.
#include "TrackingWindowControl.h"

#include <algorithm>
#include <cmath>

#include "EyeChannel.h"
#include "Rounding.h"

namespace vistrel {
namespace {

// Centre x of a Sumix window for one eye in use.
double SingleEyeCentreX(const TrackingWindowInputs& in, const EyeChannel& a, const EyeChannel& b) {
  // Channel a's side decides which channel is read: for the left eye, a is used unless a is marked
  // kRightEye; for the right eye, a is used only when it is marked kRightEye.
  if (in.eyesToProcess == kLeftEyeOnly)
    return a.track.side == kRightEye ? b.track.pupil.xPix : a.track.pupil.xPix;
  return a.track.side == kRightEye ? a.track.pupil.xPix : b.track.pupil.xPix;
}

// The tracked pupil's x moved toward the other (missing) eye by `offset`.
double TowardOtherEye(const EyeChannel& tracked, const EyeChannel& other, double offset) {
  // The sign comes only from the other channel's side. Example: tracked x 600, offset 150, other
  // marked kLeftEye gives 750; any other side gives 450.
  return tracked.track.pupil.xPix + (other.track.side == kLeftEye ? offset : -offset);
}

double ActiveCentreX(const TrackingWindowInputs& in, const EyeChannel& a, const EyeChannel& b,
                     int windowWidthPix) {
  if (IsOneEyeOnly(in.eyesToProcess)) return SingleEyeCentreX(in, a, b);
  const double o = in.firstRate;
  const double m = in.secondRate;
  // Trunc returns an int, so this halves with integer division. Example: 301.7 + 500.2 = 801.9
  // truncates to 801, and 801 / 2 gives 400.
  if (o != 0.0 && m != 0.0) return Trunc(a.track.pupil.xPix + b.track.pupil.xPix) / 2;
  // The quarter of the width is also integer division: a 642 pixel window gives 160.
  const double offset = in.interPupilDistancePix != 0.0 ? in.interPupilDistancePix / 2.0
                                                        : static_cast<double>(windowWidthPix / 4);
  if (o != 0.0) return Trunc(TowardOtherEye(a, b, offset));
  // The first rate is 0 here, so the second channel is the tracked one; ControlTrackingWindow
  // returns before this call when both rates are 0.
  return Trunc(TowardOtherEye(b, a, offset));
}

double StartingCentreX(const TrackingWindowInputs& in, const EyeChannel& a, const EyeChannel& b,
                       int configuredWidthPix) {
  if (IsOneEyeOnly(in.eyesToProcess)) return SingleEyeCentreX(in, a, b);
  const double o = in.firstRate;
  const double m = in.secondRate;
  if (o != 0.0 && m != 0.0) {
    const double mid = (a.track.pupil.xPix + b.track.pupil.xPix) / 2.0;
    // The rate-weighted x is kept within 10 mm of the midpoint. Example: x 400 and 600 with rates
    // 0.9 and 0.1 give 420; the midpoint is 500, and at 5 pixels per mm the reach is 50, so the
    // clamp to [450, 550] returns 450.
    const double x = Trunc((o * a.track.pupil.xPix + m * b.track.pupil.xPix) / (o + m));
    const double reach = 10.0 * in.densityXPixPerMm;
    return std::clamp(x, static_cast<double>(Trunc(mid - reach)),
                      static_cast<double>(Trunc(mid + reach)));
  }
  const double offset = configuredWidthPix / 4;
  // Unlike ActiveCentreX, this result is returned without Trunc.
  if (o != 0.0) return TowardOtherEye(a, b, offset);
  return TowardOtherEye(b, a, offset);
}

bool WindowNeedsMove(const TrackingWindowInputs& in, const EyeChannel& a, const EyeChannel& b,
                     const TrackingWindowState& w) {
  const int width = in.widthPix;
  const int height = in.heightPix;
  // The minimum starts at the image size and the maximum at 0, so the first channel with a nonzero
  // rate sets both bounds.
  double minX = width;
  double maxX = 0.0;
  double minY = height;
  double maxY = 0.0;
  for (const auto& [c, rate] : {std::pair{&a, in.firstRate}, std::pair{&b, in.secondRate}}) {
    if (rate == 0.0) continue;
    minX = std::min(minX, c->track.pupil.xPix);
    maxX = std::max(maxX, c->track.pupil.xPix);
    minY = std::min(minY, c->track.pupil.yPix);
    maxY = std::max(maxY, c->track.pupil.yPix);
  }
  // Mirroring maps the bounds into window coordinates and swaps them. Example: width 1280 and x in
  // [300, 500] become [780, 980].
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
  // Example: 1280 × 4 / 100 = 51.2, which truncates to a threshold of 51 pixels.
  const int thrX = Trunc(width * in.moveThresholdPercent / 100.0);
  const int thrY = Trunc(height * in.moveThresholdPercent / 100.0);
  // An edge counts only when a pupil lies within the threshold of it and the window still has room
  // to move that way. For the right and bottom edges, the abs term is the gap between the window's
  // far edge and the image's.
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
    // The window is cleared before SetCameraRate, which runs while the window is already marked
    // inactive.
    if ((a.track.state == kEyeLost && b.track.state == kEyeLost) || (o == 0.0 && m == 0.0)) {
      w.active = false;
      camera.SetCameraRate();
      return;
    }
    w.centreYPix = Trunc((o * a.track.pupil.yPix + m * b.track.pupil.yPix) / (o + m));
    if (sumix) w.centreXPix = ActiveCentreX(in, a, b, w.widthPix);
    // While settling, only the centre is updated; the window does not move unless forceUpdate is
    // set.
    if (w.settlingFrames != 0 && !w.forceUpdate) return;
    // Non-Sumix cameras are moved on every frame that reaches this line; a Sumix camera moves only
    // when a pupil nears an edge.
    if (!sumix || WindowNeedsMove(in, a, b, w)) camera.MoveTrackingWindow();
    return;
  }
  // The two tests are independent: the found eye need not be the one whose rate is above 0.4.
  if (!(a.track.state == kEyeFound || b.track.state == kEyeFound) || !(o > 0.4 || m > 0.4)) return;
  w.active = true;
  w.centreYPix = Trunc((o * a.track.pupil.yPix + m * b.track.pupil.yPix) / (o + m));
  if (sumix) w.centreXPix = StartingCentreX(in, a, b, w.configuredWidthPix);
  switch (in.eyesToProcess) {
    case kEitherEye:
    case kBothEyes:
      camera.SetCameraRate();
      break;
    case kLeftEyeOnly:
    case kRightEyeOnly: {
      const EyeSide wanted = in.eyesToProcess == kLeftEyeOnly ? kLeftEye : kRightEye;
      // In the single-eye modes the window stays on only if the wanted side's channel is found; b
      // is taken whenever a is not marked with that side.
      const EyeChannel& eye = a.track.side == wanted ? a : b;
      if (eye.track.state == kEyeFound) {
        camera.SetCameraRate();
      } else {
        w.active = false;
      }
      break;
    }
    // Any other eyesToProcess value leaves the window off, although its centre has already been
    // written.
    default:
      w.active = false;
      break;
  }
}

}  // namespace vistrel
