// How a hot spot looks: a rounded shape (half an ellipse bulging from the screen edge into the
// screen, brightest at the middle of the edge) or a plain bar (brightest at the middle of its
// length), in the hot spot's colour at its opacity. Only the part on the screen side of the edge
// is drawn in the rounded form. Pure drawing into any paint device; GUI thread for widgets.
//
// Where the desktop does not blend windows (no compositing manager runs on X11), a window's
// alpha is ignored and its transparent pixels show black. There the hot spot is drawn opaque
// and only within its visible shape (opaqueHotSpot): the window is shaped to it, so the desktop
// stays visible around it.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>

#include "DesktopBlending.h"

class QPainter;

namespace ravix {

struct HotSpotLook {
  QRect rect;    // the hot spot's own rectangle (local coordinates)
  int edge = 1;  // HotSpotEdge
  QColor color;
  double opacity = 0.8;  // alpha of the brightest part
  bool rounded = true;
  double onScreenFraction = 0.5;  // share of the depth across the edge that lies on the screen

  bool operator==(const HotSpotLook&) const = default;
};

// Paints `look` with `painter` (no pen). Nothing for an edge other than the four in the rounded
// form; the plain form fills the whole rectangle.
void paintHotSpot(QPainter& painter, const HotSpotLook& look);

// The hot spot for a desktop that does not blend windows: `picture` (opaque, the size of
// look.rect) is the translucent look laid over `backdrop`, the toolbar's colour; `shape` (local
// coordinates) holds the pixels where the translucent look's alpha is at least
// kOpaqueShapeAlpha. So the shape shrinks as the hot spot fades, and is empty once it is faded
// out. The picture is null for an empty rectangle.
struct OpaqueHotSpot {
  QImage picture;
  QRegion shape;
};
OpaqueHotSpot opaqueHotSpot(const HotSpotLook& look, const QColor& backdrop);

}  // namespace ravix
