// Option lists of the Calibration tab's editors.
#include "CalibrationTabChoices.h"

#include <cmath>

namespace ravix {
namespace {

constexpr double kFirstTargetTimeS = 0.2;
constexpr double kLastTargetTimeS = 3.0;
constexpr double kDefaultTargetTimeS = 1.3;
constexpr int kFirstDistanceCm = 25;
constexpr int kLastDistanceCm = 200;
constexpr int kDistanceStepCm = 5;
constexpr double kDistanceToleranceCm = 2.5;

// Tenths of `seconds`, halves going up.
int tenthsOf(double seconds) { return static_cast<int>(std::floor(seconds * 10.0 + 0.5)); }

int distanceIndex(const QStringList& options, double cm) {
  if (!std::isfinite(cm)) return -1;
  for (int i = 0; i < options.size(); ++i) {
    const double option = kFirstDistanceCm + i * kDistanceStepCm;
    if (std::abs(option - cm) <= kDistanceToleranceCm) return i;
  }
  return -1;
}

OptionChoice numberChoice(QStringList options, double stored, int fallback) {
  OptionChoice choice{std::move(options), 0, fallback};
  choice.currentIndex = indexInside(choice.options,
                                    lastOptionWithNumber(choice.options, stored, 1), fallback);
  return choice;
}

}  // namespace

OptionChoice calibrationTypeChoice(const QString& stored) {
  OptionChoice choice{{QStringLiteral("5 Point"), QStringLiteral("9 Point"),
                       QStringLiteral("16 Point")},
                      0, 0};
  if (stored == QLatin1String("16 Point")) {
    choice.currentIndex = 2;
  } else if (stored == QLatin1String("9 Point")) {
    choice.currentIndex = 1;
  }
  return choice;
}

OptionChoice targetTimeChoice(double storedS) {
  OptionChoice choice;
  for (int tenths = tenthsOf(kFirstTargetTimeS); tenths <= tenthsOf(kLastTargetTimeS); ++tenths) {
    choice.options << QString::number(tenths / 10.0, 'f', 1) + QStringLiteral(" s");
  }
  const int first = tenthsOf(kFirstTargetTimeS);
  choice.defaultIndex = tenthsOf(kDefaultTargetTimeS) - first;
  const bool usable = std::isfinite(storedS) && storedS >= kFirstTargetTimeS &&
                      storedS <= kLastTargetTimeS;
  choice.currentIndex = indexInside(
      choice.options, usable ? tenthsOf(storedS) - first : choice.defaultIndex, choice.defaultIndex);
  return choice;
}

OptionChoice calibrationDistanceChoice(double storedCm, double eyeTrackerDistanceCm) {
  OptionChoice choice;
  for (int cm = kFirstDistanceCm; cm <= kLastDistanceCm; cm += kDistanceStepCm) {
    choice.options << QString::number(cm) + QStringLiteral(" cm");
  }
  choice.currentIndex = indexInside(choice.options, distanceIndex(choice.options, storedCm), 0);
  choice.defaultIndex =
      indexInside(choice.options, distanceIndex(choice.options, eyeTrackerDistanceCm), 0);
  return choice;
}

OptionChoice scrollingAmountChoice(const QString& stored) {
  OptionChoice choice{{QStringLiteral("Auto")}, 0, 0};
  for (int lines = 5; lines <= 50; lines += 5) choice.options << QString::number(lines);
  double number = 0.0;
  const bool isNumber = optionNumber(stored, number);
  for (int i = 0; i < choice.options.size(); ++i) {
    double optionValue = 0.0;
    const bool sameText = choice.options[i].compare(stored.trimmed(), Qt::CaseInsensitive) == 0;
    const bool sameNumber =
        isNumber && optionNumber(choice.options[i], optionValue) && optionValue == number;
    if (sameText || sameNumber) choice.currentIndex = i;
  }
  return choice;
}

OptionChoice scrollingAccelerationChoice(double stored) {
  return numberChoice({QStringLiteral("0.0"), QStringLiteral(".5"), QStringLiteral("1.0"),
                       QStringLiteral("1.5"), QStringLiteral("2.0")},
                      stored, 1);
}

OptionChoice deadZoneSizeChoice(double stored) {
  return numberChoice({QStringLiteral("0.2"), QStringLiteral("0.4"), QStringLiteral("0.6"),
                       QStringLiteral("0.8"), QStringLiteral("0.9"), QStringLiteral("1.0"),
                       QStringLiteral("1.1")},
                      stored, 1);
}

}  // namespace ravix
