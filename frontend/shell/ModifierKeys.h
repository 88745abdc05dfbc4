// Which modifier keys a key macro left pressed, and the order in which they are released.
#pragma once

#include <vector>

#include "hakmar/HakmarVocabulary.h"

namespace ravix {

// The last key action sent for each modifier: true when it was a release.
struct ModifierKeysUp {
  bool shift = true;
  bool ctrl = true;
  bool alt = true;
  bool win = true;
};

inline constexpr VKeyCode kLeftShiftKey = 160;
inline constexpr VKeyCode kLeftControlKey = 162;
inline constexpr VKeyCode kLeftAltKey = 164;
inline constexpr VKeyCode kLeftWindowsKey = 91;

// The keys to release, in the order left Shift, left Control, left Alt, left Windows; empty when
// every modifier was last released.
std::vector<VKeyCode> modifierKeysToRelease(ModifierKeysUp up);

}  // namespace ravix
