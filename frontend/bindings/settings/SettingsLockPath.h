// The lock path of a settings file kept usable. QSettings takes "<file>.lock" (a lock file it
// makes beside the file) before every write and waits for it without end: something else in that
// place, a folder, a FIFO or a link, which no lock file can replace and nobody will ever remove,
// would make the program hang at its next settings write. Such a thing is moved aside whole,
// beside it ("<file>.lock.in-the-way-" and the date and time), so nothing of it is lost and the
// settings are saved again; what was moved is logged and remembered for the person to be told
// (SettingsInTheWay). A regular file there is a lock file, of this program or another, and is left
// to QSettings.
//
// Any thread.
#pragma once

#include <QString>
#include <optional>

#include "SettingsInTheWay.h"

namespace ravix {

// The path QSettings locks before it writes `settingsFile`.
QString settingsLockPath(const QString& settingsFile);

// True when something other than a regular file is at the lock path of `settingsFile` (a
// dangling link counts): QSettings would wait for it without end.
bool settingsLockBlocked(const QString& settingsFile);

// When the lock path of `settingsFile` is blocked: moves what is there aside
// (moveSettingsPathAside). nullopt when the lock path was usable.
std::optional<SettingsPathInTheWay> clearSettingsLockPath(const QString& settingsFile);

}  // namespace ravix
