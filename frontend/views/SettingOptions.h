// The value model of a setting editor as pure functions: how an editor's title, anchor name and
// option texts are shown, which option a stored value selects, and how numbers that the editor
// derives are rounded. The editor (SettingsWidget) and its writing rules use them; nothing here
// touches a widget or a file.
//
// Matching a stored value to an option: an option's number text is the part in front of the last
// occurrence of the unit suffix (the whole text without a suffix). The stored value selects the
// first option whose number text equals it, or, when both are numbers (C locale), whose number
// has the same value: "1.0" stored selects "1 s", "30" selects "30.0 s", "true" selects "true".
// A stored value that matches no option selects nothing (-1).
//
// Any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ravix {

// The display name of a layout file (`Toolbar/xmlName`): trimmed, "_" as blanks, double blanks
// made single, ".xml" (any case) dropped, and blanks put between a lower-case letter and the
// upper-case letter after it and, once such a change was seen, between two upper-case letters
// (my_Layout.xml -> "my Layout", myABLayout -> "my A B Layout", XMLBasic -> "XMLBasic").
QString layoutDisplayName(const QString& fileName);

// The editor's title: each word's first letter upper case, unless the title's first character is
// already its own upper-case form (then the title is returned unchanged). Words are split at
// single blanks; the result is trimmed.
QString capitalisedTitle(const QString& title);

// The help pages' anchor of an editor: the title in capitals, blanks as "_" ("Dwell Time" ->
// "DWELL_TIME").
QString anchorNameOf(const QString& title);

// Whether option texts are drawn with each word capitalised: true unless the first option
// contains "cm" (any case) or " s" (this case). True for no options.
bool capitalizesOptions(const QStringList& options);

// The number text of `option`: the text in front of the last occurrence of `unitSuffix`; the
// whole option when the suffix is empty or absent.
QString optionNumberText(const QString& option, const QString& unitSuffix);

// A number written in the C locale, or nothing when `text` is not one (or not finite).
std::optional<double> numberOf(const QString& text);

// The index of the first option that `stored` selects (rule above), or -1.
int optionIndexForStoredValue(const QStringList& options, const QString& stored,
                              const QString& unitSuffix);

// The most digits after the decimal point among the options' number texts (0 for none).
int optionPrecision(const QStringList& options, const QString& unitSuffix);

// `value` rounded to `decimals` digits after the point (0 .. 9), so that a sum such as
// 0.1 + 0.2 is kept as 0.3 and written as "0.3".
double roundedToDecimals(double value, int decimals);

// The digits after the decimal point in a number text ("1.25" -> 2, "3" -> 0).
int decimalsOf(const QString& numberText);

}  // namespace ravix
