// The styles of the live view's eye cross-hairs, the order in which the CrossHairs button steps
// through them, and their names in the profile key LiveView/cross_hair_style. Pure, any thread
// (the settings functions: the thread of the Settings object).
#pragma once

#include "Settings.h"
#include <QString>
#include <optional>

namespace ravix {

// The numbers are the style's code in the live view.
enum class CrossHairStyle : int {
  Parens = 0,  // two arcs around each pupil
  Cross = 1,   // a small cross on each pupil
  Legacy = 2,  // thin cyan and red crosses, with markers on the glints
  Box = 3,     // a square around each pupil
  None = 6,    // nothing drawn
};

// The style the CrossHairs button switches to: parens -> legacy -> none -> parens; cross and
// box -> none.
CrossHairStyle nextCrossHairStyle(CrossHairStyle style);

// "parens", "cross", "legacy", "box" or "none".
QString crossHairStyleName(CrossHairStyle style);

// The style of a stored name, compared in lower case; nothing for any other text.
std::optional<CrossHairStyle> crossHairStyleFromName(const QString& name);

inline constexpr const char* kCrossHairStyleKey = "LiveView/cross_hair_style";

// The style in `settings` (default "Parens"). A value that names no style reads as parens and is
// replaced by "Parens" in the file.
CrossHairStyle readCrossHairStyle(Settings& settings);

// Stores the style's name.
void writeCrossHairStyle(Settings& settings, CrossHairStyle style);

}  // namespace ravix
