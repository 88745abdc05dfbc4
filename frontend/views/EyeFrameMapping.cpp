// The mapping of the device's eye data into the live view.
#include "EyeFrameMapping.h"

#include <cmath>

namespace ravix {
namespace {

// Both sides must be finite and above zero, so the divisions in frameToView never divide by zero,
// infinity or NaN; a NaN side fails the finiteness test, and a 0 x 120 frame fails the width test.
bool hasSize(QSizeF size) {
  return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 &&
         size.height() > 0;
}

}  // namespace

QSizeF eyeFrameSizeOf(const SondrelFrameData& record, int sensorWidth, int sensorHeight) {
  // Only an exact scale of 0 picks the sensor size; any other scale takes the record's own width
  // and height, even when those are 0.
  if (record.scaleFactor == 0.0f) return QSizeF(sensorWidth, sensorHeight);
  return QSizeF(record.widthPix, record.heightPix);
}

std::optional<QPointF> frameToView(QPointF framePoint, QSizeF frame, QSizeF view) {
  if (!hasSize(frame)) return std::nullopt;
  const double x = framePoint.x();
  const double y = framePoint.y();
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  // The edges count as inside: x = 0 lands on the view's right edge and x = W on its left edge.
  if (x < 0 || y < 0 || x > frame.width() || y > frame.height()) return std::nullopt;
  // Only x is mirrored: in a 160 x 120 frame shown at 320 x 240, (40, 30) gives ((160 - 40) / 160
  // x 320, 30 / 120 x 240) = (240, 60).
  return QPointF((frame.width() - x) / frame.width() * view.width(),
                 y / frame.height() * view.height());
}

QRectF mirroredEyeRegion(const SondrelFrameData& record, int sensorWidth) {
  // With a 1280 wide sensor, x 100 and width 400 give a rectangle that starts at 1280 - 500 = 780.
  return QRectF(sensorWidth - (double(record.roiXPix) + record.roiWidthPix), record.roiYPix,
                record.roiWidthPix, record.roiHeightPix);
}

EyeInView eyeInView(const SondrelEyeData& eye, QSizeF frame, QSizeF view) {
  if (!eye.found) return {};
  EyeInView placed;
  placed.pupil = frameToView(QPointF(eye.pupilXPix, eye.pupilYPix), frame, view);
  // A pupil without a place drops the whole eye, glints included. Once the pupil is placed, each
  // glint gets a place or nothing on its own.
  if (!placed.pupil) return {};
  placed.glint1 = frameToView(QPointF(eye.glint1XPix, eye.glint1YPix), frame, view);
  placed.glint2 = frameToView(QPointF(eye.glint2XPix, eye.glint2YPix), frame, view);
  return placed;
}

}  // namespace ravix
