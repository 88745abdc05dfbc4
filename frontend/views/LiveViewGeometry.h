// The live camera view's arithmetic: the width of the live image the device is asked for in each
// display mode, the sizes of the camera view and of the buttons, where the window goes, and the
// conversions between the view's picture and the camera sensor. Pure, so every size can be
// checked without a window; none of them divides by a width or a scale of 0.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

namespace ravix {

// What the view shows: the avatar face or the camera image (the values are the device's
// multipliers of the live width: an avatar asks for no image).
enum ImageType : int { AvatarImage = 0, CameraImage = 1 };

enum class DisplayMode : int { Normal = 0, OneToOne = 1, FullScreen = 2 };

// The live image is this wide in full-screen mode (the view scales it up).
inline constexpr int kFullScreenLiveWidth = 480;
// The camera view's width in normal mode, as a share of the monitor's width.
inline constexpr double kNormalViewShareOfMonitor = 0.25;

// The width the device is asked for: no image (0) for the avatar; for the camera image the full
// resolution (-1) in one-to-one mode, 480 in full-screen mode and the camera view's width in
// normal mode. A negative or zero view width in normal mode asks for no image rather than a
// picture of no size.
int liveViewWidthFor(DisplayMode mode, ImageType type, int cameraViewWidth);

// The camera view's size for `share` of the monitor's width with the sensor's aspect ratio
// (height truncated); height 0 when the sensor has no size yet.
QSize cameraViewSizeFor(double share, int monitorWidth, QSize sensor);

// The side of the view's buttons: a sixth of the monitor's width in calibration-failure mode,
// else 150 on a 1080-pixel-high monitor (monitor height / 1080 x 150, truncated).
int buttonSideFor(bool calibrationFailureMode, QSize monitor);
// The small buttons (statistics, Extras, Exit, Settings): half a button, rounded.
int smallButtonSideFor(int buttonSide);

// The window's top-left that puts its centre on the monitor's centre (each half truncated); a
// window wider or taller than the monitor starts at the monitor's left or top edge.
QPoint centredTopLeft(const QRect& monitor, QSize window);

// The scene rectangle that shows a frame of `frame` size at the device's display scale (frame
// pixels per shown pixel); a scale of 0 or less counts as 1.
QRectF viewRectFor(QSize frame, double displayScale);

// A point of the view's picture (`viewRectWidth` pixels wide) on the sensor (`sensorWidth`
// pixels wide): both coordinates times sensorWidth / viewRectWidth. A picture without width
// leaves the point as it is.
QPointF sensorPointFor(QPointF scenePoint, int sensorWidth, qreal viewRectWidth);

// The still image of the calibration-failure view counts as enlarged once it is taller than 90 %
// of the monitor's height or wider than 90 % of its width.
bool stillImageIsEnlarged(QSize label, QSize monitor);

// The scale of the avatar's picture in a view rectangle `viewWidth` wide: two thirds of the
// view; 1 for a picture without width (a missing picture file).
qreal avatarScaleFor(qreal viewWidth, int pixmapWidth);

}  // namespace ravix
