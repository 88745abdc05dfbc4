// How the device's eye data lands in the live view: the size of the frame that the record's
// coordinates refer to, the mapping of a frame point into the view rectangle (mirrored left to
// right, so the person sees themself as in a mirror) and the eye region mirrored on the sensor.
// Pure, any thread.
//
// A frame without size, a point that is not a number or lies outside its frame has no place in
// the view: such an eye is drawn as not found, never at NaN or at a quotient by zero.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

#include "sondrel2/SondrelFrameData.h"

namespace ravix {

// The size W x H that the record's eye coordinates refer to: its frame size, or the sensor's
// when the record carries no image (frame scale 0).
QSizeF eyeFrameSizeOf(const SondrelFrameData& record, int sensorWidth, int sensorHeight);

// (x, y) of the frame in the view: ((W - x) / W x view width, y / H x view height). Nothing
// when the frame has no size, or the point is not finite or outside the frame.
std::optional<QPointF> frameToView(QPointF framePoint, QSizeF frame, QSizeF view);

// The device's eye region of the record, in sensor pixels with x mirrored:
// (sensor width - (x + width), y, width, height).
QRectF mirroredEyeRegion(const SondrelFrameData& record, int sensorWidth);

// One eye of the record in the view. Nothing in `pupil` when the eye was not found or its pupil
// has no place in the view; a glint without a place has nothing either.
struct EyeInView {
  std::optional<QPointF> pupil;
  std::optional<QPointF> glint1;
  std::optional<QPointF> glint2;
};

EyeInView eyeInView(const SondrelEyeData& eye, QSizeF frame, QSizeF view);

}  // namespace ravix
