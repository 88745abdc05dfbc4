// Key macros as the key-stroke buttons and the scroll overlay send them: chords separated by ","
// whose keys are separated by "+" ("Ctrl+C,Ctrl+V"). A macro becomes the list of steps the Hub
// carries out through the hook library: presses, a pause that ends a chord, and the releases in
// reverse order. Pure functions; any thread.
#pragma once

#include <QString>
#include <vector>

#include "hakmar/HakmarVocabulary.h"

namespace ravix {

struct KeyMacroStep {
  enum class Kind { Press, Pause, Release };
  Kind kind = Kind::Press;
  VKeyCode key = 0;  // Press and Release only; never 0
  QString name;      // the key name as written (Press), for the log
  friend bool operator==(const KeyMacroStep&, const KeyMacroStep&) = default;
};

// How long the keys of a chord stay pressed before they are released.
inline constexpr int kKeyMacroChordHoldMs = 100;

// The steps of a macro. Both separators are looked for from the second character of the
// remaining text on, so a key named "+" or "," may start it ("," alone presses the comma key,
// "Ctrl++" presses Control and "+"). A "," ends a chord: its keys are held for a pause and then
// released in reverse order; the keys still down at the end are released the same way. A name
// that the key-name table lacks (keyCodeFromName gives 0, and logs it) is skipped: it is never
// pressed as key 0, and the rest of its chord is typed as if it were not there. A chord with no
// known key has no pause.
std::vector<KeyMacroStep> keyMacroSteps(const QString& command);

}  // namespace ravix
