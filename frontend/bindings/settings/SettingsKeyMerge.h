// The key-by-key rule by which the settings store lays Ravix's own changes over a settings file
// that another program changed meanwhile: the other program's file is kept as it stands (its
// order, its comments, keys and groups Ravix never knew), and only the keys Ravix changed since
// the store last read the file are set or removed in it. A key that both changed, to different
// values, goes Ravix's way and is named in the list of conflicts, with both values, for the log.
//
// Works on the text of INI files as QSettings writes and reads them ("[Group]" lines, then
// "key=value" lines; keys and values stay in their escaped form, so nothing is decoded and
// written back otherwise). A key outside any group belongs to "General", as QSettings has it.
//
// Pure functions; any thread.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QString>
#include <optional>
#include <vector>

namespace ravix {

// A key of an INI file: its group and its name, both as written in the file.
using IniKey = QPair<QByteArray, QByteArray>;

// Every key of an INI text with its value as written. A key written twice counts as QSettings
// counts it: the first one.
QMap<IniKey, QByteArray> iniKeysOf(const QByteArray& text);

// What changed from `before` to `after`, key by key: the new value, or nullopt for a key removed.
// Without `withRemovals`, keys missing from `after` are not taken as removed (`after` is then
// known to hold only some of the keys, as when a file was lost under its writer).
using IniChanges = QMap<IniKey, std::optional<QByteArray>>;
IniChanges iniChangesBetween(const QMap<IniKey, QByteArray>& before,
                             const QMap<IniKey, QByteArray>& after, bool withRemovals);

// A key that both programs changed since the common file, to different values.
struct IniConflict {
  IniKey key;
  std::optional<QByteArray> theirs;  // nullopt: the other program removed it
  std::optional<QByteArray> ours;    // nullopt: Ravix removed it
};

struct IniMerge {
  QByteArray text;  // `theirs` with `ours` laid over it
  std::vector<IniConflict> conflicts;
};

// Lays `ours` (Ravix's changes since `common`) over `theirs` (the file as another program left
// it); a key is in conflict when `theirs` changed it from `common` otherwise than `ours` did.
IniMerge mergeIniChanges(const QByteArray& common, const QByteArray& theirs,
                         const IniChanges& ours);

// "Group/key" for a message ("key" alone in "General").
QString iniKeyName(const IniKey& key);

// Whether an INI text looks whole: not empty, and its last line ended. A file cut while it is
// written, or emptied before it is written again, does not.
bool iniTextLooksWhole(const QByteArray& text);

}  // namespace ravix
