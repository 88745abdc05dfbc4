// The calibration screen's arithmetic, as pure functions: the calibration type and its point
// count, the order in which the targets are visited, where a target lies on the screen, how long
// the target takes to travel, and the little shake of a failed target.
#pragma once

#include <QPointF>
#include <QRect>
#include <QString>
#include <utility>
#include <vector>

namespace ravix {

// "16 Point", "9 Point" or "5 Point" by the text's start (case-sensitive); anything else is
// "16 Point".
QString normalisedCalibrationType(const QString& type);
// The first blank-separated word of a normalised type as a number; 16 when it is not one.
int calibrationPointCount(const QString& normalisedType);

// The visiting order as indices into the device's target list: row by row, every other row
// backwards, so the target never jumps across the screen. 5, 9 and 16 points have their own
// orders; any other count is visited in list order (0 for none gives an empty order).
std::vector<int> targetVisitOrder(int pointCount);

// A target's centre in pixels: the position in percent of the calibration area, whose width and
// height count both edge pixels (right - left + 1).
QPointF percentToPixel(const QRect& area, double xPercent, double yPercent);

// How long the target travels from `from` to `to`: the distance in units of the area's width and
// height, times `secondsPerArea`, in whole milliseconds (0 for no distance or an empty area).
int moveDurationMs(QPointF from, QPointF to, const QRect& area, double secondsPerArea);

// The twelve 50 ms steps of a shake around `centre`: to 10 pixels left, six times right and left
// again, and back to the centre; each step is its (start, end).
inline constexpr int kShakeSteps = 12;
inline constexpr int kShakeStepMs = 50;
inline constexpr double kShakeAmplitudePix = 10.0;
std::vector<std::pair<QPointF, QPointF>> shakeSteps(QPointF centre);

}  // namespace ravix
