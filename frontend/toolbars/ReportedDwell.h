// Test support: where the hook library reports a dwell's progress while the gaze comes to rest.
// Each progress event carries the mean of the dwell's samples so far: a gaze whose first samples
// still lay on its way in is reported there at 0 %, and moves toward where it rests as the dwell
// runs, so only a judgement made once the dwell has run a while finds where it rests.
#pragma once

#include <QPoint>
#include <cmath>

namespace ravix::testing {

// The share of a dwell's time its gaze spent on the way in, in percent.
inline constexpr int kWayInPercent = 10;
// By this share of the dwell the mean lies two thirds of the way to where the gaze rests: on the
// target there, for a way in from just across its neighbour's side.
inline constexpr int kMeanRestsByPercent = 30;

// The point reported with progress `percent` of a dwell whose gaze spent its first
// kWayInPercent at `wayIn` and rests at `rest` from then on.
inline QPoint reportedDwellPoint(int percent, QPoint wayIn, QPoint rest) {
  if (percent <= kWayInPercent) return wayIn;
  const double onTheWay = static_cast<double>(kWayInPercent) / percent;
  return QPoint(static_cast<int>(std::lround(wayIn.x() * onTheWay + rest.x() * (1 - onTheWay))),
                static_cast<int>(std::lround(wayIn.y() * onTheWay + rest.y() * (1 - onTheWay))));
}

}  // namespace ravix::testing
