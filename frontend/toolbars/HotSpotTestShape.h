// The hot spot shape the placement tests put on each edge of a screen.
#pragma once

#include "HotSpotGeometry.h"

namespace ravix {

// The hot spot the tests place on each edge: 5 % beyond the edge, 10 % on the screen, half the
// edge long, a quarter of the way along it.
inline HotSpotShape shapeOn(int edge) {
  HotSpotShape shape;
  shape.edge = edge;
  shape.offScreenPercent = 0.05;
  shape.onScreenPercent = 0.10;
  shape.edgePercent = 0.5;
  shape.posPercent = 0.25;
  return shape;
}

}  // namespace ravix
