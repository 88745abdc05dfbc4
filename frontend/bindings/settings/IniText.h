// The one reader and writer of the text of Ravix's settings files. It reads and writes the INI
// dialect the files have always had, byte for byte as the Qt settings class reads and writes it,
// so that another program's file, a file of an older Ravix and a file Ravix writes all read the
// same, and what the settings store merges is exactly what it read:
//   - "[Group]" lines, then "key=value" lines; keys outside a group are in "[General]" (a group
//     really named "General" is written "[%General]"); a key "Group/Sub/key" is written
//     "Sub\key" in "[Group]";
//   - keys and group names %-escaped ("]k" is "%5Dk", a space "%20", beyond Latin-1 "%UXXXX");
//   - values with C escapes and quotes; a backslash at a line end continues the value on the
//     next line; ";" begins a comment outside quotes; a list is "a, b, c";
//   - the types Ravix stores: text (an "@" doubled at its start), numbers and truth values as
//     text, lists of text, @Point(x y), @Rect(x y w h), @Size(w h), @ByteArray(...),
//     @Invalid() for an empty list, and @Variant(...) for anything else;
//   - a key written twice reads as the last one; UTF-8 throughout
//     (a leading byte-order mark is skipped).
//
// Pure functions; any thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <QVariant>
#include <map>

namespace ravix {

// The settings of one file: every key ("Group/key", unescaped) with its value. A write puts
// the groups in order of name (keys outside a group first), and the keys of each in order of
// name, as the settings class does.
using IniSettings = QMap<QString, QVariant>;

struct IniRead {
  IniSettings settings;
  // False when a line is neither a group, a key, a comment nor blank, or a group's "]" is
  // missing (such a line is left out, as the settings class leaves it out).
  bool wellFormed = true;
};

// The settings in `text`.
IniRead readIniText(QByteArrayView text);

// The text of `settings`, lines ended by "\n".
QByteArray writeIniText(const IniSettings& settings);

// The text of one file's settings written again and again, each group's lines made only when
// one of its keys changed since the last text: the same bytes as writeIniText, at a fraction of
// its cost when a few keys of a large file change. Say every change before the next write.
class IniTextCache {
 public:
  // `key` ("Group/key") was set or removed.
  void changed(const QString& key);
  // The settings were replaced whole.
  void changedWhole();
  // writeIniText(settings).
  QByteArray write(const IniSettings& settings);

 private:
  std::map<QString, QByteArray> groups_;  // the sections of groups unchanged since made
  bool whole_ = true;
};

// The text of `value` after "key=", as writeIniText writes it; two values are the same setting
// exactly when these are equal.
QByteArray iniValueText(const QVariant& value);

// Whether an INI text looks whole: not empty, and its last line ended.
bool iniTextLooksWhole(QByteArrayView text);

}  // namespace ravix
