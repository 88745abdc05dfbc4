// Settings files with lines that are not settings (a line without "=", a group name without its
// "]", bytes of another kind of file): the settings store reads the settings it can, and its next
// write leaves the other lines out. Before that, the whole file is kept aside beside it, so what a
// person or their helper wrote there is never lost, and the person is told.
//
// Any thread; the list of files set aside is guarded.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace ravix {

// A settings file that had unreadable lines, and what became of it.
struct UnreadableSettingsFile {
  QString file;
  QString keptAs;          // the copy of the whole file as it was; empty when no copy could be made
  bool rewritten = false;  // the file now holds only the settings read from it (or is gone)
};

// Keeps `bytes`, the text of the settings file `file` that has lines that are not settings, as
// "<file>.unreadable-<date and time>" (a new file, never over another), logs that at critical
// level, remembers it for takeSetAsideSettingsFiles and announces it through
// SettingsWriteReports::unreadableSettingsSetAside. The settings store then writes the file again
// with the settings read from it (`rewritten`).
UnreadableSettingsFile keepUnreadableSettingsAside(const QString& file, const QByteArray& bytes);

// The files set aside since the last call, in order, and forgets them.
QList<UnreadableSettingsFile> takeSetAsideSettingsFiles();

}  // namespace ravix
