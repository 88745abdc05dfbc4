// Holding a toolbar's clicks back after its own layout changed under a resting gaze.
//
// A dwell on a row icon folds or unfolds its row, and the toolbar then takes another shape: the
// button that now lies where the person was looking (the lock button, say) was never chosen. The
// hook library starts the next dwell as soon as the gaze drifts out of the last dwell's box, so a
// person who keeps looking at the same place would select that button unasked. While a hold is
// on, gestures near the point where the gaze rested count only as looks; the hold ends once the
// gaze has been at least the given distance away from that point (the width of a button, so the
// person has plainly looked elsewhere), or when the toolbar hides. The distance is that between
// the points as the caller places them: the gaze as the eyes moved, a pointer click where the
// pointer can be.
#pragma once

#include <QPoint>
#include <optional>

namespace ravix {

class GazeClickHold {
 public:
  // Holds the clicks near `point` (global) until the gaze is `distancePix` or more away from it.
  void holdAt(QPoint point, int distancePix) {
    point_ = point;
    distancePix_ = distancePix;
  }
  void release() { point_.reset(); }
  bool isHolding() const { return point_.has_value(); }

  // Whether a gesture at `gaze` may act; a gaze far enough from the held point ends the hold.
  bool letsClickThrough(QPoint gaze) {
    return letsClickThrough(gaze, [](QPoint point) { return point; });
  }
  // The same with both points first placed by `place` (onto the screen, say).
  template <typename Place>
  bool letsClickThrough(QPoint at, Place place) {
    if (!point_) return true;
    const QPoint away = place(at) - place(*point_);
    const qint64 squared = qint64(away.x()) * away.x() + qint64(away.y()) * away.y();
    if (squared >= qint64(distancePix_) * distancePix_) point_.reset();
    return !point_;
  }

 private:
  std::optional<QPoint> point_;
  int distancePix_ = 0;
};

}  // namespace ravix
