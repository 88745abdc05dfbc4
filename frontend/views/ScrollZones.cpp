// The overlay's zones and the gaze's place between them.
#include "ScrollZones.h"

namespace ravix {
namespace {

// (value - edge) / (outerEdge - edge): 0 at the dead zone's edge, 1 at the outer edge; 0 when
// the two edges are one.
double between(int value, int edge, int outerEdge) {
  if (outerEdge == edge) return 0;
  return double(value - edge) / double(outerEdge - edge);
}

}  // namespace

// Worked example, target (0, 0)-(1919, 1079) with d 0.25: the centre x is (0 + 1919) / 2 = 959,
// the dead zone's left is int(959 − 480) = 479 and its width int(960), so its right is 1438; the
// outer left is int(−1920 / 6.0) = −320.
ScrollZones scrollZonesFor(const QRect& target, double deadZoneSize) {
  const int width = target.width();
  const int height = target.height();
  // Integer division truncates toward zero, so for left −1280 and right −1 the centre is −640, not
  // −641.
  const int centreX = (target.left() + target.right()) / 2;
  const int centreY = (target.top() + target.bottom()) / 2;
  ScrollZones zones;
  zones.deadZone = QRect(int(centreX - width * deadZoneSize), int(centreY - height * deadZoneSize),
                         int(2.0 * width * deadZoneSize), int(2.0 * height * deadZoneSize));
  zones.outer =
      target.adjusted(int(-width / 6.0), int(-height / 6.0), int(width / 6.0), int(height / 6.0));
  return zones;
}

ScrollGaze scrollGazeAt(QPoint pos, const ScrollZones& zones) {
  ScrollGaze gaze;
  const QRect& dead = zones.deadZone;
  const QRect& outer = zones.outer;
  // QRect::contains counts edges, so a point on the dead zone's border stays still, while one on
  // the outer border scrolls at 1.
  if (dead.contains(pos) || !outer.contains(pos)) return gaze;
  gaze.still = false;
  if (pos.x() > dead.right()) {
    gaze.x = between(pos.x(), dead.right(), outer.right());
    gaze.xDirection = 1;
  } else if (pos.x() < dead.left()) {
    gaze.x = between(pos.x(), dead.left(), outer.left());
    gaze.xDirection = -1;
  }
  // The two axes are judged apart, so a corner point scrolls on both. Screen y grows downwards,
  // hence −1 below the dead zone and +1 above it.
  if (pos.y() > dead.bottom()) {
    gaze.y = between(pos.y(), dead.bottom(), outer.bottom());
    gaze.yDirection = -1;
  } else if (pos.y() < dead.top()) {
    gaze.y = between(pos.y(), dead.top(), outer.top());
    gaze.yDirection = 1;
  }
  return gaze;
}

}  // namespace ravix

namespace ravix {

ScrollArrowCentres scrollArrowCentresFor(const QRect& target, double deadZoneSize) {
  const QPointF centre((target.left() + target.right()) / 2, (target.top() + target.bottom()) / 2);
  // With d 0.25 the reach is 0.375: 405 of a 1080 height and 720 of a 1920 width.
  const double reach = 0.5 - 0.5 * deadZoneSize;
  const double dy = reach * target.height();
  const double dx = reach * target.width();
  return {centre + QPointF(0, -dy), centre + QPointF(0, dy), centre + QPointF(-dx, 0),
          centre + QPointF(dx, 0)};
}

}  // namespace ravix
