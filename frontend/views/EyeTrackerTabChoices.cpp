// Option lists of the Eye Tracker tab's editors.
#include "EyeTrackerTabChoices.h"

#include "OptionMatching.h"

namespace ravix {
namespace {

constexpr int kStabilityStep = 5;
constexpr int kMaxStability = 100;
constexpr int kMaxGain = 100;

// -1 when the number's text is not among the options; "Auto" never matches a number.
int positionOf(const QStringList& options, int value) {
  return static_cast<int>(options.indexOf(QString::number(value)));
}

// The even option at or below `value`; -1 outside 0 .. kMaxGain.
int gainIndex(const QStringList& options, int value) {
  if (value < 0 || value > kMaxGain) return -1;
  // Odd values round down: 7 gives 6. The range check above means % only ever sees 0 .. 100.
  // "Auto" takes index 0, so "6" sits at index 4.
  return positionOf(options, value - value % 2);
}

}  // namespace

EditorChoice eyesToProcessChoice(const QString& stored, const QString& defaultValue) {
  const QStringList options{QStringLiteral("Left Eye"), QStringLiteral("Right Eye"),
                            QStringLiteral("Left Eye and/or Right Eye"),
                            QStringLiteral("Left and Right Eyes")};
  // Index 2, "Left Eye and/or Right Eye", serves when defaultValue is none of the four texts.
  const int defaultIndex = indexInside(options, static_cast<int>(options.indexOf(defaultValue)), 2);
  return editorChoice(options, static_cast<int>(options.indexOf(stored)), defaultIndex);
}

bool isGazeFilterMode(const QString& stored, const QStringList& modes) {
  return modes.contains(stored);
}

EditorChoice cursorMovementChoice(const QString& stored, const QStringList& modes,
                                  int defaultMode) {
  return editorChoice(modes, static_cast<int>(modes.indexOf(stored)), defaultMode);
}

EditorChoice stabilityChoice(int stored, int defaultValue) {
  QStringList options;
  // 21 options: 0, 5, ... 100.
  for (int value = 0; value <= kMaxStability; value += kStabilityStep) {
    options << QString::number(value);
  }
  // The default is matched as it stands, not rounded, so a default of 7 finds no option.
  const int defaultIndex = positionOf(options, defaultValue);
  // Integer division truncates toward zero: 37 gives 35 and -3 gives 0, while -7 gives -5 and
  // matches nothing.
  const int current = positionOf(options, stored / kStabilityStep * kStabilityStep);
  return editorChoice(std::move(options), current, defaultIndex);
}

EditorChoice gainChoice(int stored, int defaultValue) {
  QStringList options{QStringLiteral("Auto")};
  for (int value = 0; value <= kMaxGain; value += 2) options << QString::number(value);
  // An odd default rounds down like the stored value; a default outside 0 .. 100 falls back to
  // "Auto" at index 0.
  const int defaultIndex = indexInside(options, gainIndex(options, defaultValue), 0);
  const int current = gainIndex(options, stored);
  return editorChoice(std::move(options), current, defaultIndex);
}

EditorChoice countChoice(int last, bool withAuto, int stored, int defaultValue) {
  QStringList options;
  if (withAuto) options << QStringLiteral("Auto");
  // A `last` below 1 adds no numbers, which leaves "Auto" alone or an empty list.
  for (int value = 1; value <= last; ++value) options << QString::number(value);
  const int defaultIndex = positionOf(options, defaultValue);
  // A stored value outside 1 .. last gives -1, left for editorChoice to resolve.
  const int current = positionOf(options, stored);
  return editorChoice(std::move(options), current, defaultIndex);
}

}  // namespace ravix
