// The ten scroll speeds and their timer intervals.
#include "ScrollSpeedChoice.h"

#include <algorithm>
#include <cmath>

namespace ravix {
namespace {

constexpr int kSlowestSpeed = 1;
constexpr int kFastestSpeed = 10;
constexpr int kDefaultIndex = 5;
// The interval falls from kSlowIntervalMs at kSlowSpeed to kFastIntervalMs at kFastSpeed.
constexpr double kSlowSpeed = 3;
constexpr double kFastSpeed = 7;
constexpr double kSlowIntervalMs = 15;
constexpr double kFastIntervalMs = 1;

}  // namespace

OptionChoice scrollSpeedChoice(double storedSpeed) {
  OptionChoice choice{{}, kDefaultIndex, kDefaultIndex};
  for (int speed = kSlowestSpeed; speed <= kFastestSpeed; ++speed) {
    choice.options << QString::number(speed);
  }
  if (std::isfinite(storedSpeed) && storedSpeed == std::floor(storedSpeed) &&
      storedSpeed >= kSlowestSpeed && storedSpeed <= kFastestSpeed) {
    choice.currentIndex = static_cast<int>(storedSpeed) - kSlowestSpeed;
  }
  return choice;
}

int scrollTimerIntervalMs(int speed) {
  const double clamped = std::clamp<double>(speed, kSlowSpeed, kFastSpeed);
  return static_cast<int>(kSlowIntervalMs + (kFastIntervalMs - kSlowIntervalMs) /
                                                (kFastSpeed - kSlowSpeed) * (clamped - kSlowSpeed));
}

}  // namespace ravix
