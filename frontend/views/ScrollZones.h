// Where the gaze scrolling overlay scrolls: the still dead zone in the middle of the target
// window, the outer rectangle beyond which the gaze no longer scrolls, and where a gaze point
// lies between the two. Pure functions over integer screen rectangles; any thread.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>

namespace ravix {

struct ScrollZones {
  QRect deadZone;  // the gaze here scrolls nothing
  QRect outer;     // the gaze outside this scrolls nothing either
};

// With the target T (inclusive), W and H its width and height, its centre
// ((left + right) / 2, (top + bottom) / 2) and d the dead-zone size: the dead zone starts
// trunc(W × d) left of and trunc(H × d) above the centre and is trunc(2W × d) by trunc(2H × d);
// the outer rectangle is T grown on every side by a sixth of its size (truncated).
// The default d 0.25 leaves the middle half of the window still.
ScrollZones scrollZonesFor(const QRect& target, double deadZoneSize);

// Where a gaze point lies for scrolling.
struct ScrollGaze {
  // Inside the dead zone or outside the outer rectangle: nothing scrolls, t starts again.
  bool still = true;
  // 0 at the dead zone's edge, 1 at the outer rectangle's edge; 0 while the gaze lies level with
  // the dead zone on that axis.
  double x = 0;
  double y = 0;
  // +1 right of the dead zone, -1 left of it, 0 level with it.
  int xDirection = 0;
  // +1 above the dead zone (scrolls up), -1 below it (scrolls down), 0 level with it.
  int yDirection = 0;
};

ScrollGaze scrollGazeAt(QPoint pos, const ScrollZones& zones);

}  // namespace ravix

namespace ravix {

// Where the direction arrows sit: on the target's centre lines, (0.5 − 0.5 × d) of the target's
// height above and below its centre and of its width left and right of it.
struct ScrollArrowCentres {
  QPointF up;
  QPointF down;
  QPointF left;
  QPointF right;
};

ScrollArrowCentres scrollArrowCentresFor(const QRect& target, double deadZoneSize);

}  // namespace ravix
