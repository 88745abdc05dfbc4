// The calibration screen's arithmetic: type, visiting order, positions, travel times, shake.
#include "ZuntCalGeometry.h"

#include <QStringList>
#include <cmath>
#include <numeric>

namespace ravix {

// Only the text's start decides, with "16" tried first: "59 Point" starts with '5' and becomes "5
// Point", " 9 Point" with its leading blank falls to the default, and "1 Point" is not "16" so it
// is also the default.
QString normalisedCalibrationType(const QString& type) {
  if (type.startsWith(QLatin1String("16"))) return QStringLiteral("16 Point");
  if (type.startsWith(QLatin1Char('9'))) return QStringLiteral("9 Point");
  if (type.startsWith(QLatin1Char('5'))) return QStringLiteral("5 Point");
  return QStringLiteral("16 Point");
}

int calibrationPointCount(const QString& normalisedType) {
  // The first blank-separated word is read as a number, so "9 Point" gives 9; a word that is not a
  // number gives 0, and 0 is replaced by 16.
  const int count = normalisedType.split(QLatin1Char(' ')).value(0).toInt();
  return count == 0 ? 16 : count;
}

std::vector<int> targetVisitOrder(int pointCount) {
  switch (pointCount) {
    case 16:
      return {0, 1, 2, 3, 7, 6, 5, 4, 8, 9, 10, 11, 15, 14, 13, 12};
    case 9:
      return {0, 1, 2, 5, 4, 3, 6, 7, 8};
    case 5:
      return {0, 1, 3, 4, 2};
    default:
      break;
  }
  // A negative count is clamped to zero, so -1 gives an empty order rather than a huge vector; any
  // other count gets 0, 1, … n-1 from iota.
  std::vector<int> order(static_cast<std::size_t>(std::max(pointCount, 0)));
  std::iota(order.begin(), order.end(), 0);
  return order;
}

QPointF percentToPixel(const QRect& area, double xPercent, double yPercent) {
  // The size counts both edge pixels: for QRect(-1280, 100, 1280, 1024), right() is -1, so the
  // width is 1280 and 50 % lands on -640.
  const double width = area.right() - area.left() + 1;
  const double height = area.bottom() - area.top() + 1;
  return {width * (xPercent / 100.0) + area.left(), height * (yPercent / 100.0) + area.top()};
}

int moveDurationMs(QPointF from, QPointF to, const QRect& area, double secondsPerArea) {
  const double width = area.right() - area.left() + 1;
  const double height = area.bottom() - area.top() + 1;
  // A default QRect has right() one below left(), so its width is 0 and the travel time is 0
  // rather than a division by zero.
  if (width <= 0 || height <= 0) return 0;
  const double dy = (to.y() - from.y()) / height;
  const double dx = (to.x() - from.x()) / width;
  // For an area of 1000 by 500 and a move of (600, 400), dx is 0.6 and dy is 0.8, so the distance
  // is 1.0 and at 1 s per area the result is 1000 ms; the cast truncates toward zero.
  return static_cast<int>(std::sqrt(dy * dy + dx * dx) * secondsPerArea * 1000.0);
}

std::vector<std::pair<QPointF, QPointF>> shakeSteps(QPointF centre) {
  const QPointF left = centre - QPointF(kShakeAmplitudePix, 0);
  const QPointF right = centre + QPointF(kShakeAmplitudePix, 0);
  std::vector<std::pair<QPointF, QPointF>> steps;
  steps.emplace_back(centre, left);
  // The number of swings, kShakeSteps - 2, is 10 and even, so the last swing ends at `left`, where
  // the closing step starts; an odd number would leave a jump from `right`.
  for (int i = 0; i < kShakeSteps - 2; ++i) {
    steps.push_back(i % 2 == 0 ? std::make_pair(left, right) : std::make_pair(right, left));
  }
  steps.emplace_back(left, centre);
  return steps;
}

}  // namespace ravix
