// The ten scroll speeds and their timer intervals.
#include "ScrollSpeedChoice.h"

#include <algorithm>
#include <cmath>

#include "OptionMatching.h"

namespace ravix {
namespace {

constexpr int kSlowestSpeed = 1;
constexpr int kFastestSpeed = 10;
constexpr int kFixedDefaultIndex = 5;
// The interval falls from kSlowIntervalMs at kSlowSpeed to kFastIntervalMs at kFastSpeed.
constexpr double kSlowSpeed = 3;
constexpr double kFastSpeed = 7;
constexpr double kSlowIntervalMs = 15;
constexpr double kFastIntervalMs = 1;

// The option of a whole speed from 1 to 10; -1 for any other value.
int speedIndex(double speed) {
  const bool whole = std::isfinite(speed) && speed == std::floor(speed);
  if (!whole || speed < kSlowestSpeed || speed > kFastestSpeed) return -1;
  return static_cast<int>(speed) - kSlowestSpeed;
}

}  // namespace

EditorChoice scrollSpeedChoice(double storedSpeed, double defaultSpeed) {
  EditorChoice choice;
  for (int speed = kSlowestSpeed; speed <= kFastestSpeed; ++speed) {
    choice.options << QString::number(speed);
  }
  choice.defaultIndex = indexInside(choice.options, speedIndex(defaultSpeed), kFixedDefaultIndex);
  choice.currentIndex = indexInside(choice.options, speedIndex(storedSpeed), choice.defaultIndex);
  return choice;
}

int scrollTimerIntervalMs(int speed) {
  const double clamped = std::clamp<double>(speed, kSlowSpeed, kFastSpeed);
  return static_cast<int>(kSlowIntervalMs + (kFastIntervalMs - kSlowIntervalMs) /
                                                (kFastSpeed - kSlowSpeed) * (clamped - kSlowSpeed));
}

}  // namespace ravix
