// Option lists of the Eye Tracker tab's editors.
#include "EyeTrackerTabChoices.h"

namespace ravix {
namespace {

constexpr int kStabilityStep = 5;
constexpr int kMaxStability = 100;
constexpr int kMaxGain = 100;

int positionOf(const QStringList& options, int value) {
  return static_cast<int>(options.indexOf(QString::number(value)));
}

}  // namespace

OptionChoice eyesToProcessChoice(const QString& stored) {
  OptionChoice choice{{QStringLiteral("Left Eye"), QStringLiteral("Right Eye"),
                       QStringLiteral("Left Eye and/or Right Eye"),
                       QStringLiteral("Left and Right Eyes")},
                      2, 2};
  if (stored == QLatin1String("Left Eye")) {
    choice.currentIndex = 0;
  } else if (stored == QLatin1String("Right Eye")) {
    choice.currentIndex = 1;
  } else if (stored == QLatin1String("Left and Right Eyes")) {
    choice.currentIndex = 3;
  }
  return choice;
}

OptionChoice cursorMovementChoice(const QString& stored, const QStringList& modes,
                                  int defaultMode) {
  OptionChoice choice{modes, static_cast<int>(modes.indexOf(stored)), 0};
  choice.defaultIndex = indexInside(modes, defaultMode, 0);
  return choice;
}

OptionChoice stabilityChoice(int stored, int defaultValue) {
  OptionChoice choice;
  for (int value = 0; value <= kMaxStability; value += kStabilityStep) {
    choice.options << QString::number(value);
  }
  choice.defaultIndex = indexInside(choice.options, positionOf(choice.options, defaultValue), 0);
  choice.currentIndex =
      indexInside(choice.options, positionOf(choice.options, stored / kStabilityStep * kStabilityStep),
                  choice.defaultIndex);
  return choice;
}

OptionChoice gainChoice(int stored) {
  OptionChoice choice{{QStringLiteral("Auto")}, 0, 0};
  for (int value = 0; value <= kMaxGain; value += 2) choice.options << QString::number(value);
  if (stored >= 0 && stored <= kMaxGain) {
    choice.currentIndex = indexInside(choice.options, positionOf(choice.options, stored - stored % 2), 0);
  }
  return choice;
}

OptionChoice countChoice(int last, bool withAuto, int stored, int defaultValue) {
  OptionChoice choice;
  if (withAuto) choice.options << QStringLiteral("Auto");
  for (int value = 1; value <= last; ++value) choice.options << QString::number(value);
  choice.currentIndex = indexInside(choice.options, positionOf(choice.options, stored), 0);
  choice.defaultIndex = indexInside(choice.options, positionOf(choice.options, defaultValue), 0);
  return choice;
}

}  // namespace ravix
