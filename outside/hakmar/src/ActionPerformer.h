// Performs the queue actions that are clicks (left, right, middle, extra buttons; down, up,
// single, double, triple) and the wheel turns of the library, on a desktop.
#pragma once

#include <optional>

#include "Desktop.h"
#include "hakmar/HakmarVocabulary.h"

namespace hakmar {

// Whether the library itself performs the action (clicks and button halves). Wheel scrolling,
// straight-line drag points and custom actions are reported only or handled elsewhere.
bool isClickAction(Hakmar_Action action);

// The largest wheel turn one call asks for: a thousand notches.
inline constexpr double kMaxWheelDelta = 1000 * 120.0;

// One thread at a time (the engine serialises it).
class ActionPerformer {
 public:
  // Performs a click action at the point, or at the cursor when none is given. HakmarResult: OK;
  // NOT_SUPPORTED for an action that is no click; FAILED when the desktop refused.
  static int performClick(Desktop& desktop, Hakmar_Action action, std::optional<PointPix> at);

  // Turns the wheel by delta units (120 a notch); fractions are kept for the next call. False,
  // turning nothing, for a delta that is not finite or beyond kMaxWheelDelta either way.
  bool scroll(Desktop& desktop, bool horizontal, double delta);
  void forgetFractions() { remainder_[0] = remainder_[1] = 0.0; }

 private:
  double remainder_[2] = {0.0, 0.0};
};

}  // namespace hakmar
