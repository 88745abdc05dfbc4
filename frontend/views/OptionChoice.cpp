// Shared matching rules of the setting editors' option lists.
#include "OptionChoice.h"

#include <cmath>

namespace ravix {

OptionChoice booleanChoice(bool value) {
  // The options are "false" then "true", so index 1 means true; the current index is 1 for true
  // and 0 for false, and the default is always 1.
  return {{QStringLiteral("false"), QStringLiteral("true")}, value ? 1 : 0, 1};
}

bool optionNumber(const QString& option, double& number, const QString& suffix) {
  QString text = option.trimmed();
  // The suffix is looked for on the text as given, then dropped before trimming again: "2 s" with
  // suffix "s" reads 2.
  if (!suffix.isEmpty() && option.endsWith(suffix)) text = option.chopped(suffix.size()).trimmed();
  bool ok = false;
  // QString::toDouble reads the C locale: "1.5" everywhere, and ".5" too.
  number = text.toDouble(&ok);
  return ok && std::isfinite(number);
}

int lastOptionWithNumber(const QStringList& options, double value, int decimals,
                         const QString& suffix) {
  if (!std::isfinite(value)) return -1;
  const double scale = std::pow(10.0, decimals);
  // Both sides are rounded at the same scale: with decimals 1 and value 0.5, wanted is 5, and ".5"
  // and "0.49" both round to 5 and match.
  const long long wanted = std::llround(value * scale);
  int found = -1;
  for (int i = 0; i < options.size(); ++i) {
    double number = 0.0;
    if (optionNumber(options[i], number, suffix) && std::llround(number * scale) == wanted) {
      // Later matches overwrite earlier ones, so among duplicates the last index wins.
      found = i;
    }
  }
  return found;
}

int indexInside(const QStringList& options, int index, int fallback) {
  return index >= 0 && index < options.size() ? index : fallback;
}

}  // namespace ravix
