// Splitting a key macro into presses, pauses and releases.
#include "KeyMacro.h"

#include <QDebug>

#include "VocabularyNames.h"

namespace ravix {
namespace {

// Appends the pause and the releases of the keys held, last pressed first.
void releaseHeldKeys(std::vector<VKeyCode>& held, std::vector<KeyMacroStep>& steps) {
  // Without held keys no pause is added, so a chord made only of unknown names yields no steps at
  // all.
  if (held.empty()) return;
  steps.push_back({KeyMacroStep::Kind::Pause, 0, {}});
  while (!held.empty()) {
    steps.push_back({KeyMacroStep::Kind::Release, held.back(), {}});
    held.pop_back();
  }
}

}  // namespace

std::vector<KeyMacroStep> keyMacroSteps(const QString& command) {
  std::vector<KeyMacroStep> steps;
  std::vector<VKeyCode> held;
  QString rest = command;
  for (;;) {
    // Both searches start at index 1, so a leading "+" or "," belongs to the token: in "Ctrl++"
    // the rest after "Ctrl+" is "+", which holds no separator and becomes the last token.
    const qsizetype plus = rest.indexOf(QLatin1Char('+'), 1);
    const qsizetype comma = rest.indexOf(QLatin1Char(','), 1);
    // The earlier separator wins: in "Shift+," the "+" at 5 precedes the "," at 6, so "Shift" ends
    // no chord.
    const bool closesChord = comma >= 0 && (plus < 0 || comma < plus);
    const qsizetype end = closesChord ? comma : plus;
    const bool last = end < 0;
    const QString token = last ? rest : rest.left(end);

    const VKeyCode key = keyCodeFromName(token);
    if (key == 0) {
      qWarning() << "  skipping unknown key" << token;
    } else {
      steps.push_back({KeyMacroStep::Kind::Press, key, token});
      held.push_back(key);
    }
    if (closesChord) releaseHeldKeys(held, steps);
    if (last) break;
    rest = rest.mid(end + 1);
  }
  // Releases the keys of the final chord, which no "," closed.
  releaseHeldKeys(held, steps);
  return steps;
}

}  // namespace ravix
