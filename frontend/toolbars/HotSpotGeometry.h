// Where a hot spot lies and what a position over it means: the placement of the trigger area on
// its screen edge from the layout's fractions, the activation rectangle (the screen grown by the
// activation offset), the zone a gaze or mouse position falls in, and the part of the hot spot
// beyond the edge that resumes paused eye tracking. Pure functions of rectangles and numbers, so
// the rules can be checked on any screen arrangement (a second screen left of the primary one
// has a negative origin); any thread.
#pragma once

#include <QPoint>
#include <QRect>
#include <optional>

namespace ravix {

// The screen edge a hot spot sits on, as the layout numbers it.
enum HotSpotEdge : int { kLeftEdge = 0, kRightEdge = 1, kTopEdge = 2, kBottomEdge = 3 };

// A hot spot's size and place as fractions of its screen. Along the edge (edgePercent,
// posPercent) they are fractions of the screen's height for the left and right edges and of its
// width for the top and bottom edges; across it (offScreenPercent beyond the edge,
// onScreenPercent inside the screen) of the width for left and right, the height for top and
// bottom.
struct HotSpotShape {
  int edge = kRightEdge;
  double edgePercent = 0.0;
  double offScreenPercent = 0.0;
  double onScreenPercent = 0.0;
  double posPercent = 0.0;
};

struct HotSpotPlacement {
  QRect geometry;                 // in global (virtual desktop) coordinates
  double onScreenFraction = 0.5;  // share of the depth across the edge that lies on the screen
};

// The hot spot's place against `reference` (the screen rectangle, or the activation rectangle
// once the hot spot has read its settings): the depth across the edge is on + off screen, the
// length along it edgePercent, starting posPercent from the screen's left or top; every product
// is truncated towards zero. The on-screen fraction is onScreenPercent x the screen's extent
// across the edge / the hot spot's depth (0.5 when the depth is 0). Empty for an edge other
// than the four.
std::optional<HotSpotPlacement> placeHotSpot(const QRect& reference, const HotSpotShape& shape);

// The screen grown by `activationOffsetPix` on every side (shrunk for a negative offset): a
// position over a hot spot opens it only outside this rectangle.
QRect activationRect(const QRect& screen, int activationOffsetPix);

enum class HotSpotZone {
  Outside,     // not over the hot spot
  BeyondEdge,  // over the hot spot and outside the activation rectangle: opens the toolbar
  OnScreen,    // over the hot spot, inside the activation rectangle: a trace of the position only
};

// Where `pos` (global) falls for a hot spot at `geometry` with the activation rectangle
// `activation`. With the default offset 3 on a screen starting at x = 0, a left hot spot opens
// at x = -4 and not at x = -3 or -2; a mouse, which never leaves the screens, opens one only with
// a negative offset (or across an edge shared with another screen).
HotSpotZone hotSpotZone(QPoint pos, const QRect& geometry, const QRect& activation);

// The part of the hot spot beyond the activation rectangle: `geometry` with its inner side moved
// to the activation rectangle's side on that edge. `geometry` unchanged for an unknown edge.
QRect hotSpotOutsideRect(const QRect& geometry, const QRect& activation, int edge);

}  // namespace ravix
