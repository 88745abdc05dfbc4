// The lock path of a settings file kept usable. QSettings takes "<file>.lock" (a lock file it
// makes beside the file) before every write and waits for it without end: something else in that
// place, a folder, a FIFO or a link, which no lock file can replace and nobody will ever remove,
// would make the program hang at its next settings write. Such a thing is moved aside whole,
// beside it ("<file>.lock.in-the-way-" and the date and time), so nothing of it is lost and the
// settings are saved again; what was moved is logged and remembered for the person to be told.
// A regular file there is a lock file, of this program or another, and is left to QSettings.
//
// Any thread; the list of moved paths is guarded.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace ravix {

// What stood in the way of a settings file's lock, and what became of it.
struct SettingsLockInTheWay {
  QString settingsFile;
  QString lockPath;  // settingsFile + ".lock"
  QString movedTo;   // where it is kept now; empty when it could not be moved (see `error`)
  QString error;     // why it could not be moved
};

// The path QSettings locks before it writes `settingsFile`.
QString settingsLockPath(const QString& settingsFile);

// True when something other than a regular file is at the lock path of `settingsFile` (a
// dangling link counts): QSettings would wait for it without end.
bool settingsLockBlocked(const QString& settingsFile);

// When the lock path of `settingsFile` is blocked: moves what is there aside, logs that at
// critical level, remembers it for takeSettingsLocksInTheWay and announces it through
// SettingsWriteReports::settingsLockInTheWay. nullopt when the lock path was usable.
std::optional<SettingsLockInTheWay> clearSettingsLockPath(const QString& settingsFile);

// What was found in the way since the last call, in order, and forgets it.
QList<SettingsLockInTheWay> takeSettingsLocksInTheWay();

}  // namespace ravix
