// The distance bar's rule.
#include "DistanceLeds.h"

#include <algorithm>
#include <cmath>

namespace ravix {
namespace {

// The thresholds are checked from the largest down, so an error of exactly half the range stays
// orange and only a larger one is red. With range 0, any error above 0 is red and an error of 0 is
// green.
LedColour colourFor(double error, double rangeCm) {
  const double half = rangeCm / 2.0;
  if (error > half) return LedColour::Red;
  if (error > 0.4 * rangeCm) return LedColour::Orange;
  if (error > 0.25 * rangeCm) return LedColour::Yellow;
  return LedColour::Green;
}

}  // namespace

std::optional<LitLed> litLedFor(double distanceCm, double targetCm, double rangeCm, int ledCount) {
  // -1, 0 and any negative distance light nothing, as do NaN or infinite distances and targets.
  if (ledCount <= 0 || !std::isfinite(distanceCm) || distanceCm <= 0 || !std::isfinite(targetCm)) {
    return std::nullopt;
  }
  LitLed lit;
  // The colour is set first so that the no-range branch below also returns a coloured LED.
  lit.colour = colourFor(std::abs(targetCm - distanceCm), rangeCm);
  if (!std::isfinite(rangeCm) || rangeCm <= 0) {
    lit.index = distanceCm < targetCm ? 0 : distanceCm > targetCm ? ledCount - 1 : ledCount / 2;
    return lit;
  }
  const double half = rangeCm / 2.0;
  const double clamped = std::min(targetCm + half, std::max(distanceCm, targetCm - half));
  // Adding 0.5 before truncating rounds to the nearest LED, since the value is never negative.
  lit.index = static_cast<int>((ledCount - 1) * (clamped - (targetCm - half)) / rangeCm + 0.5);
  lit.index = std::clamp(lit.index, 0, ledCount - 1);
  return lit;
}

double offLedOpacity(int index, int ledCount) {
  // The integer division comes first, so 15 LEDs give 7.
  double centre = ledCount / 2;
  if (ledCount % 2 == 0) centre -= 0.5;
  // For 0 or 1 LED the centre is 0; returning 1 avoids dividing by it.
  if (centre <= 0) return 1.0;
  return std::clamp(1.5 - std::abs(centre - index) / centre, 0.0, 1.0);
}

}  // namespace ravix
