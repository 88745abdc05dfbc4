// Option lists of the Calibration tab's editors.
#include "CalibrationTabChoices.h"

#include <cmath>

#include "OptionMatching.h"

namespace ravix {
namespace {

// Target times run from tenth 2 to tenth 30 (0.2 s to 3.0 s): 29 options.
constexpr double kFirstTargetTimeS = 0.2;
constexpr double kLastTargetTimeS = 3.0;
// Used when the caller's default lies outside that range; its index is 11.
constexpr double kFixedDefaultTargetTimeS = 1.3;
constexpr int kFirstDistanceCm = 25;
constexpr int kLastDistanceCm = 200;
// 25 to 200 cm in steps of 5 gives 36 options.
constexpr int kDistanceStepCm = 5;
// Half a step. A distance midway between two options, such as 27.5, matches both, and the lower
// one wins because the search returns its first match.
constexpr double kDistanceToleranceCm = 2.5;

// Tenths of `seconds`, halves going up.
int tenthsOf(double seconds) { return static_cast<int>(std::floor(seconds * 10.0 + 0.5)); }

// The range is checked before rounding, so 0.19 is rejected though it would round to 0.2. As an
// example, 1.26 s rounds to tenth 13, and 13 − 2 gives index 11 ("1.3 s"); a rejected value gives
// -1.
int targetTimeIndex(double seconds) {
  const bool usable =
      std::isfinite(seconds) && seconds >= kFirstTargetTimeS && seconds <= kLastTargetTimeS;
  return usable ? tenthsOf(seconds) - tenthsOf(kFirstTargetTimeS) : -1;
}

// Each option's value is computed from its index, not parsed from its text. For example, 62 cm is
// 2 cm from 60 cm, the option at index 7.
int distanceIndex(const QStringList& options, double cm) {
  if (!std::isfinite(cm)) return -1;
  for (int i = 0; i < options.size(); ++i) {
    const double option = kFirstDistanceCm + i * kDistanceStepCm;
    if (std::abs(option - cm) <= kDistanceToleranceCm) return i;
  }
  return -1;
}

// Both indexes are taken before options is moved into editorChoice. A default not found by number
// uses the index fixedDefault.
EditorChoice numberChoice(QStringList options, double stored, double defaultValue,
                          int fixedDefault) {
  const int defaultIndex =
      indexInside(options, lastOptionWithNumber(options, defaultValue, 1), fixedDefault);
  const int current = lastOptionWithNumber(options, stored, 1);
  return editorChoice(std::move(options), current, defaultIndex);
}

}  // namespace

// The lookup is an exact, case-sensitive match. An unknown stored text gives -1, and an unknown
// default gives index 0.
EditorChoice calibrationTypeChoice(const QString& stored, const QString& defaultValue) {
  const QStringList options{QStringLiteral("5 Point"), QStringLiteral("9 Point"),
                            QStringLiteral("16 Point")};
  return editorChoice(options, static_cast<int>(options.indexOf(stored)),
                      indexInside(options, static_cast<int>(options.indexOf(defaultValue)), 0));
}

EditorChoice targetTimeChoice(double storedS, double defaultS) {
  QStringList options;
  // Counting in whole tenths avoids a drift from adding 0.1 repeatedly; tenth 13 is labelled "1.3
  // s".
  for (int tenths = tenthsOf(kFirstTargetTimeS); tenths <= tenthsOf(kLastTargetTimeS); ++tenths) {
    options << QString::number(tenths / 10.0, 'f', 1) + QStringLiteral(" s");
  }
  const int defaultIndex =
      indexInside(options, targetTimeIndex(defaultS), targetTimeIndex(kFixedDefaultTargetTimeS));
  return editorChoice(std::move(options), targetTimeIndex(storedS), defaultIndex);
}

EditorChoice calibrationDistanceChoice(double storedCm, double eyeTrackerDistanceCm) {
  QStringList options;
  for (int cm = kFirstDistanceCm; cm <= kLastDistanceCm; cm += kDistanceStepCm) {
    options << QString::number(cm) + QStringLiteral(" cm");
  }
  // No fixed fallback is applied here: a non-finite or out-of-range eye tracker distance gives -1.
  const int defaultIndex = distanceIndex(options, eyeTrackerDistanceCm);
  const int current = distanceIndex(options, storedCm);
  return editorChoice(std::move(options), current, defaultIndex);
}

EditorChoice scrollingAmountChoice(const QString& stored, const QString& defaultValue) {
  QStringList options{QStringLiteral("Auto")};
  for (int lines = 5; lines <= 50; lines += 5) options << QString::number(lines);
  // Compares trimmed text without case, so " auto " finds "Auto". It also compares numbers, so
  // "10.0" finds "10". Later matches overwrite earlier ones, so the last one wins.
  const auto match = [&options](const QString& value) {
    double number = 0.0;
    const bool isNumber = optionNumber(value, number);
    int found = -1;
    for (int i = 0; i < options.size(); ++i) {
      double optionValue = 0.0;
      const bool sameText = options[i].compare(value.trimmed(), Qt::CaseInsensitive) == 0;
      const bool sameNumber =
          isNumber && optionNumber(options[i], optionValue) && optionValue == number;
      if (sameText || sameNumber) found = i;
    }
    return found;
  };
  const int defaultIndex = indexInside(options, match(defaultValue), 0);
  const int current = match(stored);
  return editorChoice(std::move(options), current, defaultIndex);
}

EditorChoice scrollingAccelerationChoice(double stored, double defaultValue) {
  // The fixed default is index 1, ".5".
  return numberChoice({QStringLiteral("0.0"), QStringLiteral(".5"), QStringLiteral("1.0"),
                       QStringLiteral("1.5"), QStringLiteral("2.0")},
                      stored, defaultValue, 1);
}

EditorChoice deadZoneSizeChoice(double stored, double defaultValue) {
  // The scroll overlay uses any size the profile holds: the editor offers it (at two decimals)
  // and the default.
  QStringList options{QStringLiteral("0.2"), QStringLiteral("0.4"), QStringLiteral("0.6"),
                      QStringLiteral("0.8"), QStringLiteral("0.9"), QStringLiteral("1.0"),
                      QStringLiteral("1.1")};
  options = withNumberAmong(withNumberAmong(options, defaultValue, 2), stored, 2);
  // Inserting the default and stored values can shift positions, so the fixed default is found by
  // the number 0.4 rather than by index.
  const int fixedDefault = lastOptionWithNumber(options, 0.4, 2);
  const int defaultIndex =
      indexInside(options, lastOptionWithNumber(options, defaultValue, 2), fixedDefault);
  const int current = lastOptionWithNumber(options, stored, 2);
  return editorChoice(std::move(options), current, defaultIndex);
}

}  // namespace ravix
