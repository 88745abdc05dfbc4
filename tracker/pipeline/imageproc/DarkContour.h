// Traces the closed boundary of the dark region around a point: the pupil centre refinement
// uses it to measure the pupil's extent. The walk is a four-neighbour boundary follower that
// must cross the start row, the start column and the start row again in order (so the contour
// really encloses the start point) before it closes.
#pragma once

#include <vector>

#include "ImageView.h"
#include "PixelWindow.h"

namespace vistrel {

struct ContourPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ContourPoint&) const = default;
};

struct DarkContourRequest {
  int budget = 0;       // the walk ends without a contour once it has stored this many
                        // points; a budget <= 0 never ends it (only the capacity does)
  int startX = 0;       // a
  int startY = 0;       // b
  int threshold = 0;    // pixels darker than it are dark
  int directionX = -1;  // dx, dy: the step directions (0: (+dx, 0), 1: (0, -dy),
  int directionY = -1;  // 2: (-dx, 0), 3: (0, +dy))
  PixelWindow window;   // only pixels strictly inside it are visited
};

// Returns the number n of boundary points (stored in points[0..n-1]) of the closed contour, or
// 0 when none was found: no dark pixel along the start column, a neighbour on the window's edge,
// a walk that reached the budget or the capacity of `points` (which is never exceeded), or three
// failed starts.
int TraceDarkContour(const ImageView& image, const DarkContourRequest& request,
                     std::vector<ContourPoint>& points);

}  // namespace vistrel
