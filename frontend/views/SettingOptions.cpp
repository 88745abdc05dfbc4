// The value model of a setting editor: display names, titles and the matching of stored values.
#include "SettingOptions.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace ravix {
namespace {

// Two numbers of one setting are the same value when they differ only by the rounding of their
// text (0.30000000000000004 and 0.3).
bool sameNumber(double a, double b) {
  // The tolerance is relative to the larger magnitude, or absolute below 1: for 1.5 and
  // 1.4999999999999998 the difference of about 2e-16 is far under 1.5e-9, so they match, while 0.5
  // and 0.500001 do not.
  const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
  return std::fabs(a - b) <= 1e-9 * scale;
}

}  // namespace

QString layoutDisplayName(const QString& fileName) {
  // Trimming comes first, so a name with trailing blanks still ends in ".xml" when the extension
  // is checked below.
  QString name = fileName.trimmed();
  name.replace(QLatin1Char('_'), QLatin1Char(' '));
  // This runs after the underscores become blanks, so "two__blanks" turns into "two blanks".
  name.replace(QLatin1String("  "), QLatin1String(" "));
  if (name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) name.chop(4);

  QString spaced;
  spaced.reserve(name.size() * 2);
  // Blanks between two capitals are added only after a lower-to-upper change has been seen, so a
  // leading acronym such as "XMLBasic" stays whole, while "myABLayout" becomes "my A B Layout".
  bool lowerToUpperSeen = false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (i > 0) {
      const QChar before = name.at(i - 1);
      const QChar here = name.at(i);
      if (before.isLower() && here.isUpper()) {
        spaced.append(QLatin1Char(' '));
        lowerToUpperSeen = true;
      } else if (lowerToUpperSeen && before.isUpper() && here.isUpper()) {
        spaced.append(QLatin1Char(' '));
      }
    }
    spaced.append(name.at(i));
  }
  return spaced;
}

QString capitalisedTitle(const QString& title) {
  if (title.isEmpty()) return title;
  const QChar first = title.front();
  // Digits and other caseless characters equal their upper-case form, so "3 point calibration" is
  // returned unchanged.
  if (first.toUpper() == first) return title;
  QString result;
  // Splitting at single blanks keeps empty words for double blanks, so the spacing between words
  // is preserved; only the trailing blank added by the loop is trimmed.
  for (const QString& word : title.split(QLatin1Char(' '))) {
    QString capitalised = word;
    if (!capitalised.isEmpty()) capitalised[0] = capitalised[0].toUpper();
    result += capitalised + QLatin1Char(' ');
  }
  return result.trimmed();
}

QString anchorNameOf(const QString& title) {
  QString anchor = title.toUpper();
  anchor.replace(QLatin1Char(' '), QLatin1Char('_'));
  return anchor;
}

bool capitalizesOptions(const QStringList& options) {
  if (options.isEmpty()) return true;
  const QString& first = options.constFirst();
  return !first.contains(QLatin1String("cm"), Qt::CaseInsensitive) &&
         !first.contains(QLatin1String(" s"), Qt::CaseSensitive);
}

QString optionNumberText(const QString& option, const QString& unitSuffix) {
  if (unitSuffix.isEmpty()) return option;
  // The last occurrence is used, so "2 s s" with suffix " s" gives "2 s"; an option without the
  // suffix is compared whole.
  const qsizetype at = option.lastIndexOf(unitSuffix);
  return at < 0 ? option : option.left(at);
}

std::optional<double> numberOf(const QString& text) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  // A text that parses to infinity or NaN counts as no number, so "nan" never selects an option by
  // value.
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

int optionIndexForStoredValue(const QStringList& options, const QString& stored,
                              const QString& unitSuffix) {
  const std::optional<double> storedNumber = numberOf(stored);
  // For each option, exact text equality is tried before the numeric comparison, and the first
  // option to pass either test wins. With "1" stored among "0.5 s" and "1.0 s", option 1 matches
  // because 1.0 equals 1.
  for (qsizetype i = 0; i < options.size(); ++i) {
    const QString text = optionNumberText(options.at(i), unitSuffix);
    if (text == stored) return static_cast<int>(i);
    // A stored value that is not a number, such as "fast" or an empty text, can match only by
    // exact text.
    if (!storedNumber) continue;
    const std::optional<double> optionNumber = numberOf(text);
    if (optionNumber && sameNumber(*optionNumber, *storedNumber)) return static_cast<int>(i);
  }
  return -1;
}

int decimalsOf(const QString& numberText) {
  const QString text = numberText.trimmed();
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  if (point < 0) return 0;
  int digits = 0;
  // Only the digits directly after the first point are counted, stopping at any other character; a
  // text without a point, such as "1e-3", gives 0.
  for (qsizetype i = point + 1; i < text.size() && text.at(i).isDigit(); ++i) ++digits;
  return digits;
}

int optionPrecision(const QStringList& options, const QString& unitSuffix) {
  int precision = 0;
  for (const QString& option : options) {
    const QString text = optionNumberText(option, unitSuffix);
    // Options that are not numbers, such as "Auto", do not count toward the precision.
    if (numberOf(text)) precision = std::max(precision, decimalsOf(text));
  }
  return precision;
}

double roundedToDecimals(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  // The decimals are clamped to 0..9 to keep the scale finite. For 0.1 + 0.2 at 1 decimal:
  // 3.0000000000000004 rounds to 3, and 3 / 10 gives 0.3.
  const int places = std::clamp(decimals, 0, 9);
  const double scale = std::pow(10.0, places);
  return std::round(value * scale) / scale;
}

}  // namespace ravix
