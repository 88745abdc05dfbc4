// How a hot spot looks: a rounded shape (half an ellipse bulging from the screen edge into the
// screen, brightest at the middle of the edge) or a plain bar (brightest at the middle of its
// length), in the hot spot's colour at its opacity. Only the part on the screen side of the edge
// is drawn in the rounded form. Pure drawing into any paint device; GUI thread for widgets.
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace ravix {

struct HotSpotLook {
  QRect rect;    // the hot spot's own rectangle (local coordinates)
  int edge = 1;  // HotSpotEdge
  QColor color;
  double opacity = 0.8;  // alpha of the brightest part
  bool rounded = true;
  double onScreenFraction = 0.5;  // share of the depth across the edge that lies on the screen
};

// Paints `look` with `painter` (no pen). Nothing for an edge other than the four in the rounded
// form; the plain form fills the whole rectangle.
void paintHotSpot(QPainter& painter, const HotSpotLook& look);

}  // namespace ravix
