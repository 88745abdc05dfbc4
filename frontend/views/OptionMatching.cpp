// Finding stored values among the setting editors' option texts.
#include "OptionMatching.h"

#include <cmath>
#include <optional>

#include "SettingOptions.h"

namespace ravix {

bool optionNumber(const QString& option, double& number, const QString& suffix) {
  const std::optional<double> value = numberOf(optionNumberText(option, suffix).trimmed());
  // With no number, `number` is left as it was.
  if (!value) return false;
  number = *value;
  return true;
}

int lastOptionWithNumber(const QStringList& options, double value, int decimals,
                         const QString& suffix) {
  if (!std::isfinite(value)) return -1;
  const double scale = std::pow(10.0, decimals);
  const long long wanted = std::llround(value * scale);
  int found = -1;
  for (int i = 0; i < options.size(); ++i) {
    double number = 0.0;
    if (optionNumber(options[i], number, suffix) && std::llround(number * scale) == wanted) {
      found = i;
    }
  }
  return found;
}

QStringList withNumberAmong(QStringList options, double value, int decimals) {
  // A value already among the options at the given decimals returns the list as it came, and so
  // does a value that is not finite.
  if (!std::isfinite(value) || lastOptionWithNumber(options, value, decimals) >= 0) return options;
  const double scale = std::pow(10.0, decimals);
  // The value rounded to `decimals`: 0.254 with decimals 2 gives llround(25.4) = 25, so 0.25.
  const double rounded = static_cast<double>(std::llround(value * scale)) / scale;
  qsizetype at = 0;
  for (; at < options.size(); ++at) {
    double number = 0.0;
    // The value goes before the first option whose number exceeds it. Word options such as "Auto"
    // never stop the search, and with no larger number the value goes at the end: "0.1", "0.5",
    // "1" and 0.25 give "0.1", "0.25", "0.5", "1".
    if (optionNumber(options[at], number) && number > rounded) break;
  }
  // Fifteen digits: the rounded number as written ("0.25", "3"), without a binary tail.
  options.insert(at, QString::number(rounded, 'g', 15));
  return options;
}

int indexInside(const QStringList& options, int index, int fallback) {
  if (index >= 0 && index < options.size()) return index;
  if (fallback >= 0 && fallback < options.size()) return fallback;
  // When neither index lies inside, as with any index into an empty list, the result is 0.
  return 0;
}

}  // namespace ravix
