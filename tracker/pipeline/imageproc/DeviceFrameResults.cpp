// The device path of the image processor: with the outside device library's camera the device
// finds the eyes itself, and the processor copies its frame record's results into the channels
// instead of searching the image.
#include <sondrel2/SondrelFrameData.h>

#include <cmath>

#include "CImageProc.h"
#include "Rounding.h"

namespace vistrel {
namespace {

// One eye of the record into a channel; returns whether the eye was found.
bool CopyEye(const SondrelEyeData& e, EyeSide side, int screenW, int screenH, EyeChannel& c) {
  EyeTrack& t = c.track;
  t.side = side;
  t.sideEstablished = true;
  t.state = e.found != 0 ? kEyeFound : kEyeLost;
  t.pupil.xPix = e.pupilXPix;
  t.pupil.yPix = e.pupilYPix;
  c.result.glint1.xPix = e.glint1XPix;
  c.result.glint1.yPix = e.glint1YPix;
  c.result.glint2.xPix = e.glint2XPix;
  c.result.glint2.yPix = e.glint2YPix;
  t.gazeXPix = Trunc(screenW * static_cast<double>(e.gazeXPercent) / 100.0);
  t.gazeYPix = Trunc(screenH * static_cast<double>(e.gazeYPercent) / 100.0);
  t.pupil.radiusMm = e.pupilDiameterPix / 2.0;
  return t.state == kEyeFound;
}

// The eye vector of a found eye, when its glints give one.
CalibrationEyeSample CalibrationSampleOf(EyeChannel& c) {
  CalibrationEyeSample s{};
  if (c.track.state != kEyeFound) return s;
  EyeFrameResult& r = c.result;
  const double distance = r.glint2.xPix - r.glint1.xPix;
  const double midX = (r.glint1.xPix + r.glint2.xPix) / 2.0;
  const double midY = (r.glint1.yPix + r.glint2.yPix) / 2.0;
  const double vx = (c.track.pupil.xPix - midX) / distance;
  const double vy = (c.track.pupil.yPix - midY) / distance;
  r.glintMidXPix = midX;
  r.glintMidYPix = midY;
  // A glint distance of 0 (or a record holding no numbers) gives no vector.
  if (distance == 0.0 || !std::isfinite(vx) || !std::isfinite(vy)) return s;
  r.glintDistancePix = distance;
  r.eyeVectorX = vx;
  r.eyeVectorY = vy;
  s.x = vx;
  s.y = vy;
  s.valid = true;
  return s;
}

}  // namespace

void CImageProc::CopyDeviceFrameResults() {
  const SondrelFrameData* f = camera_.DeviceFrame();
  if (f == nullptr) return;
  if (!scaled_ || f->widthPix != scales_.widthPix || f->heightPix != scales_.heightPix) {
    if (f->widthPix > 0 && f->heightPix > 0) Init(f->widthPix, f->heightPix);
  }
  frame_ = ImageView{f->pixels, f->widthPix, f->heightPix, f->widthPix};
  frameTimeMs_ = f->timestampMs;
  const int screenW = calibration_.ScreenWidthPix();
  const int screenH = calibration_.ScreenHeightPix();
  if (CopyEye(f->leftEye, kLeftEye, screenW, screenH, first_)) rings_.MarkLeftCount();
  if (CopyEye(f->rightEye, kRightEye, screenW, screenH, second_)) rings_.MarkRightCount();
  focusValue_ = f->focus;
  distanceValue_ = f->distanceCm;
  const bool gazeValid = f->gazeValid != 0;
  trackingState_ = gazeValid ? kTrackingFound : kTrackingLost;
  if (gazeValid && outputs_ != nullptr) {
    const int x = Trunc(screenW * static_cast<double>(f->gazeXPercent) / 100.0);
    const int y = Trunc(screenH * static_cast<double>(f->gazeYPercent) / 100.0);
    outputs_->DeviceGaze(*this, x, y, trackingState_ == kTrackingFound);
  }
  CalibrationImageData data{};
  data.left = CalibrationSampleOf(first_);
  data.right = CalibrationSampleOf(second_);
  calibration_.SendImageData(data);
  deviceEyeDistancePix_ = f->eyeDistancePix;
  deviceEyeRadiusLeftMm_ = f->eyeRadiusLeftMm;
  deviceEyeRadiusRightMm_ = f->eyeRadiusRightMm;
  if (outputs_ != nullptr) outputs_->BuildFrameResult(*this);
}

}  // namespace vistrel
