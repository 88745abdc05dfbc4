// One editor's option list with the option it starts at and its default, and the matching rules
// the settings window's tables share: a boolean list, and the search of a stored value among
// number texts by its number (so "1" finds "1.0" and "0.5" finds ".5"), never by its text.
#pragma once

#include <QString>
#include <QStringList>

namespace ravix {

// Both indices lie inside `options`, which is never empty.
struct OptionChoice {
  QStringList options;
  int currentIndex = 0;
  int defaultIndex = 0;
};

// "false", "true"; the current index is the value, the default index 1 ("true").
OptionChoice booleanChoice(bool value);

// The number of an option text ("Auto" and other words have none). A trailing `suffix` is
// dropped first.
bool optionNumber(const QString& option, double& number, const QString& suffix = QString());

// The last option whose number equals `value` when both are rounded to `decimals` decimals;
// -1 when none does or `value` is not finite.
int lastOptionWithNumber(const QStringList& options, double value, int decimals,
                         const QString& suffix = QString());

// `index` when it lies inside `options`, else `fallback`.
int indexInside(const QStringList& options, int index, int fallback);

}  // namespace ravix
