// The front end's one table of setting defaults: every INI key a reader looks up, with its type,
// its default, the values it may take and the reader that owns it. Every reader takes its
// default from here (through SettingsReader), so two readers of one key never disagree. Where
// two readers of one key once gave it different defaults, the table holds the default of the
// reader that reads the key at start; the entry's comment names the other value.
//
// Keys are the INI keys as the files hold them (group, "/", name). Any thread: the table is
// built once, on first use, and never changes.
#pragma once

#include <QString>
#include <QVariant>
#include <limits>
#include <span>

namespace ravix {

enum class SettingType {
  Bool,          // "true" / "false" (also 1 / 0)
  Int,           // a whole decimal number
  Double,        // a number, C locale
  Text,          // any single text
  TextList,      // a comma-separated list of texts
  NumberOrAuto,  // "Auto" (any case) or a number
  Point,         // QPoint as Settings stores it
  Rect,          // QRect as Settings stores it
};

// Which file a key lives in.
enum class SettingFile {
  Profile,  // the current profile's file (falling back to the system file for a missing key)
  System,   // the organisation-wide file
};

struct SettingDefault {
  QString key;
  SettingType type = SettingType::Text;
  QVariant value;  // the default, of the type's natural Qt type
  // Allowed range of a number (Int, Double, the number of NumberOrAuto), of each coordinate of a
  // Point, and of each of a Rect's left, top, width and height; both ends included.
  double minimum = -std::numeric_limits<double>::infinity();
  double maximum = std::numeric_limits<double>::infinity();
  const char* owner = "";  // the reader that owns the key (reads it at start)
  SettingFile file = SettingFile::Profile;
};

// Every entry, in no particular order; keys are unique.
std::span<const SettingDefault> settingDefaults();

// The entry of `key`, or null when the table has none (a programming error the reader logs).
const SettingDefault* findSettingDefault(const QString& key);

// The default of `key`; an invalid QVariant when the table has none.
QVariant settingDefaultValue(const QString& key);

// The name of a type as the log names it ("a whole number", ...).
QString settingTypeName(SettingType type);

}  // namespace ravix
