// The distance bar's rule: which of its LEDs lights for a distance of the eyes from the camera,
// in which colour, and how the unlit LEDs fade towards both ends. Pure, any thread.
//
// With target t, range g and half range h = g / 2, LED i (0 at the top) of n lights for
// (int)((n - 1) x (min(t + h, max(d, t - h)) - (t - h)) / g + 0.5): t - h and nearer the top
// one, t the middle one, t + h and farther the bottom one. Its colour by e = |t - d|: red above
// h, orange above 0.4 g, yellow above 0.25 g, else green.
#pragma once

#include <optional>

namespace ravix {

inline constexpr int kDistanceLedCount = 15;

enum class LedColour { Green, Yellow, Orange, Red };

struct LitLed {
  int index = 0;  // 0 is the top LED
  LedColour colour = LedColour::Green;
};

// The LED that shows distanceCm. Nothing lights for -1 (the bar is cleared), for a distance
// that is not a positive number (the device reports 0 when it sees no eyes: that is no
// distance, not "much too close"), or for a target that is not a number. A range of 0 or less
// lights the top LED nearer than the target, the bottom one farther and the middle one at it.
std::optional<LitLed> litLedFor(double distanceCm, double targetCm, double rangeCm,
                                int ledCount = kDistanceLedCount);

// The opacity of unlit LED `index`: 1.5 - |c - i| / c with c = n / 2 (integer division, less
// 0.5 for an even n), at most 1: the middle LEDs full, the end ones at 0.5 (15 LEDs: 0.5,
// 0.643, 0.786, 0.929, seven at 1, then back down).
double offLedOpacity(int index, int ledCount = kDistanceLedCount);

}  // namespace ravix
