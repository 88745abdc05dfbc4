// Whether the desktop blends a window's translucent pixels with what lies below it. On X11 only
// a running compositing manager does; without one, transparent pixels show black. Qt's other
// platforms (offscreen, Wayland) keep the alpha. GUI thread only.
//
// A window that draws translucent pictures takes, where the desktop does not blend, their opaque
// form (opaqueForm): the picture drawn opaque, and the shape the window is cut to, so that what
// lies below shows around it instead of black.
#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>

namespace ravix {

// Kept up to date from the X server's events as a compositing manager starts or stops, so asking
// often costs no round trip. False when the X server cannot be asked.
bool desktopBlendsWindows();

// The least alpha of a translucent picture that still counts as part of its visible shape.
inline constexpr double kOpaqueShapeAlpha = 0.1;

// The pixels of `image` whose alpha is at least `leastAlpha` (0 to 255), in the image's own
// coordinates. An image without an alpha channel is wholly shown.
QRegion shapeOfAlpha(const QImage& image, int leastAlpha);

// A translucent picture for a desktop that does not blend windows: `picture` (opaque, the size
// of the translucent one) is the translucent picture laid over `backdrop`, or, when `backdrop` is
// invalid, each pixel in its own colour at full strength; `shape` holds the pixels whose alpha is
// at least kOpaqueShapeAlpha. Both are null for a null picture.
struct OpaqueForm {
  QImage picture;
  QRegion shape;
};
OpaqueForm opaqueForm(const QImage& translucent, const QColor& backdrop = QColor());

}  // namespace ravix
