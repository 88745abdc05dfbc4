// The option lists and start rules of the settings window's Toolbar and Mouse tab editors.
#include "SettingsWindowChoices.h"

#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <optional>

#include "OptionMatching.h"

namespace ravix {
namespace {

// Index 0 is false and 1 is true, which booleanChoice relies on.
const QStringList kBooleanOptions{QStringLiteral("false"), QStringLiteral("true")};
// An unknown default falls back to index 3, "medium".
const QStringList kButtonSizes{QStringLiteral("smallest"), QStringLiteral("very small"),
                               QStringLiteral("small"), QStringLiteral("medium"),
                               QStringLiteral("large")};
// "Auto" matches only by its text; the others also match by number.
const QStringList kHotSpotDepths{QStringLiteral("Auto"), QStringLiteral("0"), QStringLiteral("0.5"),
                                 QStringLiteral("1"),    QStringLiteral("2"), QStringLiteral("3"),
                                 QStringLiteral("4"),    QStringLiteral("5"), QStringLiteral("6")};
const QStringList kActivationOffsets{
    QStringLiteral("-10"), QStringLiteral("-5"), QStringLiteral("0"),
    QStringLiteral("5"),   QStringLiteral("10"), QStringLiteral("15"),
    QStringLiteral("20"),  QStringLiteral("25"), QStringLiteral("30")};
const QStringList kOpacities{QStringLiteral("0"),  QStringLiteral("20"), QStringLiteral("40"),
                             QStringLiteral("60"), QStringLiteral("80"), QStringLiteral("100")};
const QStringList kDwellAreas{QStringLiteral("small"), QStringLiteral("medium"),
                              QStringLiteral("large"), QStringLiteral("very large")};
// Read from the layout folder given to readHiddenSettingsFile.
const QString kHiddenSettingsFile = QStringLiteral("hidden_settings.txt");

// Auto-hide times outside 0 to 10 are treated as 1.0.
constexpr double kAutoHideMaximum = 10.0;
constexpr double kAutoHideFallback = 1.0;
// Options are written with at most one decimal: nearer than this is the same number.
constexpr double kSameNumber = 1e-6;

// Surrounding spaces are ignored; text that is no number, or a non-finite result, gives no number.
std::optional<double> numberOf(const QString& text) {
  bool ok = false;
  const double number = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(number)) return std::nullopt;
  return number;
}

// "1" and "1.0" are the same number by this test.
bool sameNumber(double a, double b) { return std::fabs(a - b) < kSameNumber; }

// `index` when it lies in a list of `count`, else `fallback` when that does, else 0.
int insideList(int index, int fallback, qsizetype count) {
  if (index >= 0 && index < count) return index;
  if (fallback >= 0 && fallback < count) return fallback;
  return 0;
}

// Only the value is trimmed and lower-cased, so only lower-case options can match: " Medium "
// finds "medium" at 3.
int lowerCaseIndex(const QStringList& options, const QString& value) {
  return static_cast<int>(options.indexOf(value.trimmed().toLower()));
}

// The last option whose text equals the value or whose number equals the value's number.
int lastTextOrNumberMatch(const QStringList& options, const QString& value) {
  const std::optional<double> number = numberOf(value);
  int found = -1;
  for (int i = 0; i < options.size(); ++i) {
    const std::optional<double> option = numberOf(options[i]);
    if (options[i] == value.trimmed() || (number && option && sameNumber(*number, *option))) {
      found = i;
    }
  }
  return found;
}

// The first option equal by number: 40 among the opacities is index 2, and 50 is -1.
int numberMatch(const QStringList& options, double value) {
  for (int i = 0; i < options.size(); ++i) {
    const std::optional<double> option = numberOf(options[i]);
    if (option && sameNumber(*option, value)) return i;
  }
  return -1;
}

// Ten tenths from 0.0 to 0.9, then halves from 1.0 to 10.0: 29 options, with "1.0" at index 10.
QStringList autoHideTimes() {
  QStringList times;
  for (int tenths = 0; tenths < 10; ++tenths) times << QString::number(tenths / 10.0, 'f', 1);
  for (int halves = 2; halves <= 20; ++halves) times << QString::number(halves / 2.0, 'f', 1);
  return times;
}

// E.g. -2 and 12 become 1.0, while 10 and 0 stay.
double autoHideTimeInRange(double value) {
  return value > kAutoHideMaximum || value < 0 ? kAutoHideFallback : value;
}

}  // namespace

// The default is settled first, falling back to 0, and the current index then falls back to it:
// with 3 options, current 7 and default 1, both are 1; an empty list gives 0 for both.
EditorChoice editorChoice(QStringList options, int current, int defaultIndex) {
  EditorChoice result;
  result.defaultIndex = insideList(defaultIndex, 0, options.size());
  result.currentIndex = insideList(current, result.defaultIndex, options.size());
  result.options = std::move(options);
  return result;
}

EditorChoice booleanChoice(bool value, bool defaultValue) {
  return editorChoice(kBooleanOptions, value ? 1 : 0, defaultValue ? 1 : 0);
}

// Files match by trimmed, case-insensitive name; an unknown default becomes the first file, and an
// unknown value starts on the default.
EditorChoice layoutChoice(const QStringList& files, const QString& value,
                          const QString& defaultValue) {
  const auto fileOf = [&files](const QString& name) {
    const QString wanted = name.trimmed().toLower();
    for (int i = 0; i < files.size(); ++i) {
      if (files[i].trimmed().toLower() == wanted) return i;
    }
    return -1;
  };
  const int defaultIndex = std::max(fileOf(defaultValue), 0);
  return editorChoice(files, fileOf(value), defaultIndex);
}

EditorChoice buttonSizeChoice(const QString& value, const QString& defaultValue) {
  return editorChoice(
      kButtonSizes, lowerCaseIndex(kButtonSizes, value),
      insideList(lowerCaseIndex(kButtonSizes, defaultValue), 3, kButtonSizes.size()));
}

EditorChoice hotSpotDepthChoice(const QString& value, const QString& defaultValue) {
  return editorChoice(
      kHotSpotDepths, lastTextOrNumberMatch(kHotSpotDepths, value),
      insideList(lastTextOrNumberMatch(kHotSpotDepths, defaultValue), 0, kHotSpotDepths.size()));
}

// E.g. 2.3 starts on "0.0", and 12 becomes 1.0 and starts on index 10; a default matching no
// option falls back to 0.
EditorChoice autoHideTimeChoice(double value, double defaultValue) {
  const QStringList times = autoHideTimes();
  // A value between two options is no option: the editor starts on the first, as it always has.
  const int current = std::max(numberMatch(times, autoHideTimeInRange(value)), 0);
  return editorChoice(times, current, numberMatch(times, autoHideTimeInRange(defaultValue)));
}

// Options are numbered from 1 and the primary screen gets a "*", e.g. "1", "2*"; the first screen
// equal to the primary is the default, and an out-of-range screen index starts there.
EditorChoice monitorChoice(const QList<QRect>& screens, const QRect& primary, int screenIndex) {
  QStringList options;
  int primaryIndex = -1;
  for (int i = 0; i < screens.size(); ++i) {
    QString option = QString::number(i + 1);
    if (screens[i] == primary) {
      option += QLatin1Char('*');
      if (primaryIndex < 0) primaryIndex = i;
    }
    options << option;
  }
  return editorChoice(options, screenIndex, primaryIndex);
}

// Options are found by their exact decimal text, so a value must appear as e.g. "7"; a default
// that is not found falls back to "5".
EditorChoice activationOffsetChoice(int value, int defaultValue) {
  // The hot spots use any offset the profile holds: the editor offers it and the default.
  const QStringList options =
      withNumberAmong(withNumberAmong(kActivationOffsets, defaultValue, 0), value, 0);
  const int fixedDefault = static_cast<int>(options.indexOf(QStringLiteral("5")));
  const int defaultIndex = static_cast<int>(options.indexOf(QString::number(defaultValue)));
  return editorChoice(options, static_cast<int>(options.indexOf(QString::number(value))),
                      insideList(defaultIndex, fixedDefault, options.size()));
}

// Matches are by number, so 50 finds no option and starts on the default, which falls back to "80"
// at index 4.
EditorChoice opacityChoice(int value, int defaultValue) {
  const int fixedDefault = static_cast<int>(kOpacities.indexOf(QStringLiteral("80")));
  return editorChoice(
      kOpacities, numberMatch(kOpacities, value),
      insideList(numberMatch(kOpacities, defaultValue), fixedDefault, kOpacities.size()));
}

// An unknown default falls back to index 1, "medium".
EditorChoice dwellAreaChoice(const QString& value, const QString& defaultValue) {
  return editorChoice(kDwellAreas, lowerCaseIndex(kDwellAreas, value),
                      insideList(lowerCaseIndex(kDwellAreas, defaultValue), 1, kDwellAreas.size()));
}

// "Gain" is always removed, and "Field of View Height" is removed unless the lower-cased model
// name contains either of the two fragments tested; names compare exactly, and empty names are
// dropped.
QStringList hiddenSettingsForModel(QStringList names, const QString& modelName) {
  const QString model = modelName.toLower();
  names.removeAll(QStringLiteral("Gain"));
  if (!model.contains(QLatin1String("zelt2")) && !model.contains(QLatin1String("sarne"))) {
    names.removeAll(QStringLiteral("Field of View Height"));
  }
  names.removeAll(QString());
  return names;
}

// Keeps the names that do not start with "#", in their order.
QStringList unknownHiddenSettings(const QStringList& names) {
  QStringList unknown;
  for (const QString& name : names) {
    if (!name.startsWith(QLatin1Char('#'))) unknown << name;
  }
  return unknown;
}

// A file that cannot be opened gives an empty list; lines are trimmed and blank ones skipped, in
// file order.
QStringList readHiddenSettingsFile(const QString& layoutFolder) {
  QFile file(layoutFolder + QLatin1Char('/') + kHiddenSettingsFile);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QStringList names;
  QTextStream lines(&file);
  while (!lines.atEnd()) {
    const QString line = lines.readLine().trimmed();
    if (!line.isEmpty()) names << line;
  }
  return names;
}

}  // namespace ravix
