// The live camera view's sizes and conversions.
#include "LiveViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace ravix {

int liveViewWidthFor(DisplayMode mode, ImageType type, int cameraViewWidth) {
  // The avatar gets 0 in every mode before the mode is looked at.
  if (type != CameraImage) return 0;
  switch (mode) {
    case DisplayMode::OneToOne:
      return -1;
    case DisplayMode::FullScreen:
      return kFullScreenLiveWidth;
    case DisplayMode::Normal:
      break;
  }
  return cameraViewWidth > 0 ? cameraViewWidth : 0;
}

QSize cameraViewSizeFor(double share, int monitorWidth, QSize sensor) {
  // The width is truncated: 0.25 x 1920 = 480. The product is taken as qint64, so 1024 x 480 /
  // 1280 = 384 cannot overflow int.
  const int width = static_cast<int>(monitorWidth * share);
  if (sensor.width() <= 0 || sensor.height() <= 0) return {width, 0};
  const int height =
      static_cast<int>(static_cast<qint64>(sensor.height()) * width / sensor.width());
  return {width, height};
}

int buttonSideFor(bool calibrationFailureMode, QSize monitor) {
  // 1920 / 6 = 320; otherwise 1024 / 1080 x 150 = 142.2, which truncates to 142.
  if (calibrationFailureMode) return monitor.width() / 6;
  return static_cast<int>(monitor.height() / 1080.0 * 300 * 0.5);
}

// lround rounds halves away from zero: 141 / 2 = 70.5 gives 71.
int smallButtonSideFor(int buttonSide) { return static_cast<int>(std::lround(buttonSide / 2.0)); }

QPoint centredTopLeft(const QRect& monitor, QSize window) {
  // A window larger than the monitor keeps its top-left corner (its first buttons) on it.
  return {std::max(monitor.x(), monitor.x() + monitor.width() / 2 - window.width() / 2),
          std::max(monitor.y(), monitor.y() + monitor.height() / 2 - window.height() / 2)};
}

QRectF viewRectFor(QSize frame, double displayScale) {
  const double scale = displayScale > 0 ? displayScale : 1.0;
  return {0, 0, frame.width() / scale, frame.height() / scale};
}

QPointF sensorPointFor(QPointF scenePoint, int sensorWidth, qreal viewRectWidth) {
  if (viewRectWidth <= 0 || sensorWidth <= 0) return scenePoint;
  // Both coordinates get the same factor: a 480-wide picture on a 1280-wide sensor multiplies by
  // about 2.667.
  return scenePoint * (sensorWidth / viewRectWidth);
}

bool stillImageIsEnlarged(QSize label, QSize monitor) {
  return label.height() > 0.9 * monitor.height() || label.width() > 0.9 * monitor.width();
}

qreal avatarScaleFor(qreal viewWidth, int pixmapWidth) {
  if (pixmapWidth <= 0) return 1.0;
  // For example, a 320-wide view and an 816-wide picture give 320 / 816 x 2 / 3, about 0.26.
  return viewWidth / pixmapWidth * 2.0 / 3.0;
}

}  // namespace ravix
