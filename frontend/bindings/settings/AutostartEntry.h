// Starting the front end when the person logs in: an XDG autostart entry, a desktop entry file
// "<name>.desktop" in the person's autostart folder whose Exec line holds the program's own path,
// quoted by the desktop entry rules. Per user; nothing needs to run as root.
//
// An entry is this program's only when the first argument of its Exec line, unquoted and
// unescaped, is exactly the program's path: another program's entry, one whose name or path
// merely looks alike, is never taken for ours, replaced or removed. An entry with Hidden=true (or
// X-GNOME-Autostart-enabled=false) is ours but switched off.
//
// Entry files are read with care: only regular files (a link to one is followed) of at most
// kMaxEntryBytes; a folder, a FIFO, a device, a dangling link or an outsize file is skipped. An
// entry is written beside its place and renamed over it, never left half written.
//
// Any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ravix {

inline constexpr qint64 kMaxEntryBytes = 64 * 1024;
// The name of the entry the front end makes when it has none.
inline constexpr const char* kDefaultAutostartEntryName = "Ravix";

// The person's autostart folder: $XDG_CONFIG_HOME/autostart when that variable holds an
// absolute path, else $HOME/.config/autostart. Not created here.
QString autostartFolder();

// The Exec value that starts `program` without arguments: the path in double quotes, with the
// quoting, field-code and string escapes of the desktop entry rules.
QString desktopExecValue(const QString& program);

// The arguments an Exec value (as it stands in the file) names: string escapes undone, quotes
// and their escapes undone, "%%" made "%". Null for a value the rules refuse (an unclosed quote,
// an unknown escape inside quotes) and for an empty one.
std::optional<QStringList> desktopExecArguments(const QString& value);

struct AutostartEntry {
  QString name;          // the file name without ".desktop"
  bool enabled = false;  // false: the entry is hidden (switched off)
};

// The first entry of `folder` (by file name) that starts `program`; null when none does.
std::optional<AutostartEntry> findAutostartEntry(const QString& folder, const QString& program);

enum class AutostartChange {
  Done,
  NotOurs,  // an entry of that name starts another program: left as it is
  Failed,   // the folder or the file could not be written or removed
};

// A name for this program's entry: `preferred` when no entry has it or the entry is ours, else
// the first free of preferred + "-2", "-3", ...
QString autostartEntryNameFor(const QString& folder, const QString& preferred,
                              const QString& program);

// Writes the entry `name` so that it starts `program` at login (the folder is made when
// missing). Never replaces another program's entry of that name.
AutostartChange writeAutostartEntry(const QString& folder, const QString& name,
                                    const QString& program);

// Removes the entry `name` when it starts `program`; a missing entry is Done.
AutostartChange removeAutostartEntry(const QString& folder, const QString& name,
                                     const QString& program);

}  // namespace ravix
