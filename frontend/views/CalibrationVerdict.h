// Whether a finished calibration run is fit to be put in force: each eye's error at each target,
// as the device scored the run before it is finalized, turned into degrees of the person's view.
// A run with a target off by more than kUsableCalibrationDeg, or a target without data for an eye
// that has data elsewhere, is not usable: the person then sees the score picture and chooses
// whether to calibrate again or keep it, rather than finding a cursor that strays.
//
// Pure; any thread.
#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <array>
#include <optional>
#include <vector>

namespace ravix {

// The largest error at a target that a usable calibration has, in degrees.
inline constexpr double kUsableCalibrationDeg = 1.5;

// The device's score of one target: for each eye (0 and 1) the offset of the gaze it maps from
// that target's samples, in percent of the screen's width and height, or nothing when the eye
// has no data there.
struct TargetScore {
  int targetId = 0;
  std::array<std::optional<QPointF>, 2> offsetPercent;
};

struct CalibrationVerdict {
  bool usable = true;
  double worstDeg = 0.0;   // the largest error of an eye at a target
  int worstTargetId = -1;  // where it is; -1 with no error at all
  QList<int> targetsWithoutData;
};

// The verdict over `scores` on a screen of `screenMm` seen from `distanceMm`. An eye without data
// at any target is left out (a person may use one eye); with neither eye's data anywhere, every
// target is without data.
CalibrationVerdict judgeCalibration(const std::vector<TargetScore>& scores, QSizeF screenMm,
                                    double distanceMm);

// Whether the run judged `candidate` is better than the one judged `best`: fewer targets without
// data first (a target without data leaves its part of the screen without a calibration), then a
// smaller worst error; a tie keeps `best`.
bool isBetterRun(const CalibrationVerdict& candidate, const CalibrationVerdict& best);

}  // namespace ravix
