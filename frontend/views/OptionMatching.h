// How the setting editors' tables find a stored value among their option texts: by its number
// (so "1" finds "1.0" and "0.5" finds ".5"), never by its formatted text, and how an index is
// kept inside its list. Pure functions; any thread.
#pragma once

#include <QString>
#include <QStringList>

namespace ravix {

// The number of an option text (SettingOptions' numberOf of its number text: "Auto" and other
// words have none).
bool optionNumber(const QString& option, double& number, const QString& suffix = QString());

// The last option whose number equals `value` when both are rounded to `decimals` decimals;
// -1 when none does or `value` is not finite.
int lastOptionWithNumber(const QStringList& options, double value, int decimals,
                         const QString& suffix = QString());

// `options` (number texts in rising order) with `value`, written with at most `decimals`
// decimals, put in its place when no option has its number: an editor then shows the value in
// force (a default or a stored value between two options) rather than another one. Unchanged for
// a value that is not finite.
QStringList withNumberAmong(QStringList options, double value, int decimals);

// `index` when it lies inside `options`, else `fallback` when that does, else 0.
int indexInside(const QStringList& options, int index, int fallback);

}  // namespace ravix
