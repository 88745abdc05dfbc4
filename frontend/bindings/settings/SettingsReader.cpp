// Reading a front-end setting checked against the table of defaults.
#include "SettingsReader.h"

#include <QDebug>
#include <QMutex>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "SettingDefaults.h"
#include "SettingsStore.h"

namespace ravix {
namespace {

// Shared by every thread that reads settings, so each check-and-insert on loggedValues and each
// clear holds this mutex.
QMutex loggedMutex;
QSet<QString> loggedValues;  // file name + "\n" + full key; guarded by loggedMutex

// Example: with the group "Toolbar" open, the key "enable_dwell" becomes "Toolbar/enable_dwell".
// With no group open, the key is used as given.
QString fullKey(const Settings& settings, const QString& key) {
  const QString group = settings.group();
  return group.isEmpty() ? key : group + QLatin1Char('/') + key;
}

// Only native numeric variants count here. Bool does not, and neither does a string of digits;
// numberOf parses strings separately.
bool isNumberType(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

// The number a stored value holds, when it holds one (C locale, finite).
std::optional<double> numberOf(const QVariant& stored) {
  // A native number is taken as it is. A string is trimmed and parsed in the C locale, so "0,5" is
  // refused, and any parse whose result is not finite is refused as well.
  if (isNumberType(stored)) return stored.toDouble();
  if (stored.typeId() != QMetaType::QString) return std::nullopt;
  bool ok = false;
  const double number = stored.toString().trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(number)) return std::nullopt;
  return number;
}

// Both ends are inclusive. An infinite bound leaves that side open, and a NaN fails both
// comparisons.
bool inRange(const SettingDefault& setting, double number) {
  return number >= setting.minimum && number <= setting.maximum;
}

// A native number is taken only when it is exactly 0 or 1. A string is trimmed and lowercased
// first, so "False" reads as false and "maybe" is refused.
std::optional<QVariant> checkedBool(const QVariant& stored) {
  if (stored.typeId() == QMetaType::Bool) return stored;
  if (isNumberType(stored)) {
    const double number = stored.toDouble();
    if (number == 0 || number == 1) return QVariant(number == 1);
    return std::nullopt;
  }
  if (stored.typeId() != QMetaType::QString) return std::nullopt;
  const QString text = stored.toString().trimmed().toLower();
  if (text == QLatin1String("true") || text == QLatin1String("1")) return QVariant(true);
  if (text == QLatin1String("false") || text == QLatin1String("0")) return QVariant(false);
  return std::nullopt;
}

// A fractional value such as 2.5 fails the trunc test, and the range check runs before the int
// check. The magnitude check also refuses -2147483648, because its absolute value is above
// 2147483647.
std::optional<QVariant> checkedInt(const SettingDefault& setting, const QVariant& stored) {
  const std::optional<double> number = numberOf(stored);
  if (!number || *number != std::trunc(*number) || !inRange(setting, *number)) return std::nullopt;
  if (std::abs(*number) > 2147483647.0) return std::nullopt;
  return QVariant(static_cast<int>(*number));
}

// The result is always a double variant, even when the file holds the number as text.
std::optional<QVariant> checkedDouble(const SettingDefault& setting, const QVariant& stored) {
  const std::optional<double> number = numberOf(stored);
  if (!number || !inRange(setting, *number)) return std::nullopt;
  return QVariant(*number);
}

// Numbers and bools are turned into their text. An unquoted INI value with a comma, such as large,
// please, arrives as a list and is refused.
std::optional<QVariant> checkedText(const QVariant& stored) {
  if (stored.typeId() == QMetaType::QString) return stored;
  if (isNumberType(stored) || stored.typeId() == QMetaType::Bool) {
    return QVariant(stored.toString());
  }
  return std::nullopt;
}

// Settings stores an empty list as an invalid variant, which reads as an empty list here. A single
// string becomes a one-item list.
std::optional<QVariant> checkedTextList(const QVariant& stored) {
  if (!stored.isValid()) return QVariant(QStringList());  // how Settings stores an empty list
  if (stored.typeId() == QMetaType::QStringList || stored.typeId() == QMetaType::QString) {
    return QVariant(stored.toStringList());
  }
  return std::nullopt;
}

// "auto" in any case is returned exactly as stored, so "AUTO" stays "AUTO". A number in range is
// returned as text too: 3 gives "3".
std::optional<QVariant> checkedNumberOrAuto(const SettingDefault& setting, const QVariant& stored) {
  if (stored.typeId() == QMetaType::QString &&
      stored.toString().trimmed().compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
    return stored;
  }
  const std::optional<double> number = numberOf(stored);
  if (!number || !inRange(setting, *number)) return std::nullopt;
  return QVariant(stored.toString());
}

// Only a native point, @Point(x y) in the INI file, is taken; the plain text "10 90" is refused.
// Both coordinates are checked against the same range.
std::optional<QVariant> checkedPoint(const SettingDefault& setting, const QVariant& stored) {
  if (stored.typeId() != QMetaType::QPoint) return std::nullopt;
  const QPoint point = stored.toPoint();
  if (!inRange(setting, point.x()) || !inRange(setting, point.y())) return std::nullopt;
  return stored;
}

// A rectangle whose width and height an int holds, each of left, top, width and height within the
// setting's range. Settings stores left, top, width and height, and makes the right and bottom
// edges of them without a check: a sum beyond an int there shows here as a size out of range.
std::optional<QVariant> checkedRect(const SettingDefault& setting, const QVariant& stored) {
  if (stored.typeId() != QMetaType::QRect) return std::nullopt;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  stored.toRect().getCoords(&left, &top, &right, &bottom);
  const auto intHolds = [](std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
  };
  // The width and height are worked out in 64 bits, so the subtraction cannot overflow. Example:
  // @Rect(10 20 300 400) gives right 309, so the width is 309 - 10 + 1 = 300.
  const std::int64_t width = std::int64_t{right} - left + 1;
  const std::int64_t height = std::int64_t{bottom} - top + 1;
  if (!intHolds(width) || !intHolds(height)) return std::nullopt;
  for (const double part : {double(left), double(top), double(width), double(height)}) {
    if (!inRange(setting, part)) return std::nullopt;
  }
  return stored;
}

// The final return is reached only for a type value outside the enumerators listed here.
std::optional<QVariant> checkedValue(const SettingDefault& setting, const QVariant& stored) {
  switch (setting.type) {
    case SettingType::Bool:
      return checkedBool(stored);
    case SettingType::Int:
      return checkedInt(setting, stored);
    case SettingType::Double:
      return checkedDouble(setting, stored);
    case SettingType::Text:
      return checkedText(stored);
    case SettingType::TextList:
      return checkedTextList(stored);
    case SettingType::NumberOrAuto:
      return checkedNumberOrAuto(setting, stored);
    case SettingType::Point:
      return checkedPoint(setting, stored);
    case SettingType::Rect:
      return checkedRect(setting, stored);
  }
  return std::nullopt;
}

// When both bounds are infinite, no range is written at all. When only one bound is infinite, that
// end is printed as "any", for example " from 0 to any".
QString rangeText(const SettingDefault& setting) {
  if (!std::isfinite(setting.minimum) && !std::isfinite(setting.maximum)) return QString();
  return QStringLiteral(" from %1 to %2")
      .arg(
          std::isfinite(setting.minimum) ? QString::number(setting.minimum) : QStringLiteral("any"),
          std::isfinite(setting.maximum) ? QString::number(setting.maximum)
                                         : QStringLiteral("any"));
}

// The lookup and the insert happen under one lock, so two threads that hit the same bad value log
// it only once. The warning itself is written after the lock is released.
void logIgnoredOnce(const Settings& settings, const SettingDefault& setting,
                    const QVariant& stored) {
  const QString file = settings.fileName();
  const QString id = file + QLatin1Char('\n') + setting.key;
  {
    QMutexLocker lock(&loggedMutex);
    if (loggedValues.contains(id)) return;
    loggedValues.insert(id);
  }
  qWarning().noquote() << QStringLiteral("  Setting %1 in %2 is not %3%4: %5; using the default %6")
                              .arg(setting.key, file, settingTypeName(setting.type),
                                   rangeText(setting), stored.toString(), setting.value.toString());
}

}  // namespace

// A key missing from the table is logged at critical level on every read, since it is not
// deduplicated, and returns the stored value unchecked. A key missing from the file reads as the
// default without any log.
QVariant readSetting(const Settings& settings, const QString& key) {
  const SettingDefault* setting = findSettingDefault(fullKey(settings, key));
  if (setting == nullptr) {
    qCritical() << "  Setting without a default in the table of defaults:"
                << fullKey(settings, key);
    return settings.value(key);
  }
  // contains is checked before value so that a missing key can be told apart from a stored value
  // that is refused; only the refused value is logged.
  if (!settings.contains(key)) return setting->value;
  const QVariant stored = settings.value(key);
  if (std::optional<QVariant> checked = checkedValue(*setting, stored)) return *checked;
  logIgnoredOnce(settings, *setting, stored);
  return setting->value;
}

// The default is passed on only when the key is absent. A stored value that was refused is left in
// the file as the person wrote it.
QVariant readSettingWritingBack(Settings& settings, const QString& key) {
  const QVariant value = readSetting(settings, key);
  if (!settings.contains(key)) settings.setDefaultValue(key, value);
  return value;
}

// Returns false both for a key missing from the table and for a key missing from the file.
bool settingValueIsValid(const Settings& settings, const QString& key) {
  const SettingDefault* setting = findSettingDefault(fullKey(settings, key));
  if (setting == nullptr || !settings.contains(key)) return false;
  return checkedValue(*setting, settings.value(key)).has_value();
}

// Examples: a stored 60 is replaced, a missing key is written, and a stored 150 or "abc" is kept.
void writeSettingKeepingRefused(Settings& settings, const QString& key, const QVariant& value) {
  if (settings.contains(key) && !settingValueIsValid(settings, key)) return;
  settings.setValue(key, value);
}

bool readBoolSetting(const Settings& settings, const QString& key) {
  return readSetting(settings, key).toBool();
}

// On a NumberOrAuto key, the text "Auto" converts to 0.
int readIntSetting(const Settings& settings, const QString& key) {
  return readSetting(settings, key).toInt();
}

double readDoubleSetting(const Settings& settings, const QString& key) {
  return readSetting(settings, key).toDouble();
}

QString readTextSetting(const Settings& settings, const QString& key) {
  return readSetting(settings, key).toString();
}

QStringList readTextListSetting(const Settings& settings, const QString& key) {
  return readSetting(settings, key).toStringList();
}

void resetSettingsReaderPassState() {
  QMutexLocker lock(&loggedMutex);
  loggedValues.clear();
}

}  // namespace ravix
