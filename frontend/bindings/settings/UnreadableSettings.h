// Settings files with lines that are not settings (a line without "=", a group name without its
// "]", bytes of another kind of file): QSettings reads the settings it can and, on its next write,
// leaves the other lines out, and it tells so only to the first settings object that read the
// file. Before that write, the whole file is copied aside beside it, so what a person or their
// helper wrote there is never lost, and the file is written again with the settings that were
// read, so every later reader and writer meets a clean file.
//
// Any thread; the list of files set aside is guarded.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace ravix {

// A settings file that had unreadable lines, and what became of it.
struct UnreadableSettingsFile {
  QString file;
  QString keptAs;          // the copy of the whole file as it was; empty when no copy could be made
  bool rewritten = false;  // the file now holds only the settings read from it (or is gone)
};

// True when `file` is missing or is a regular file that QSettings reads as INI without an error.
// A folder, a FIFO or a device in its place is not a settings file and counts as readable here
// (QSettings reports those when it writes). Reads a copy of the file, so it never depends on
// what this process has already read of it.
bool settingsFileReadsCleanly(const QString& file);

// When `file` has lines that are not settings: copies it aside as "<file>.unreadable-<date and
// time>", writes it again with only the settings read from it (removes it when it held none),
// logs both at critical level, remembers it for takeSetAsideSettingsFiles and announces it through
// SettingsWriteReports::unreadableSettingsSetAside. nullopt when the file reads cleanly.
std::optional<UnreadableSettingsFile> setAsideUnreadableSettings(const QString& file);

// The files set aside since the last call, in order, and forgets them.
QList<UnreadableSettingsFile> takeSetAsideSettingsFiles();

}  // namespace ravix
