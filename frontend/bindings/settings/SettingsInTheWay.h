// What stood in the way of a settings file: something that is not the person's own regular file
// where the file goes. Each such thing is moved aside (PathInTheWay), logged, and remembered here
// until the Hub tells the person.
//
// Any thread; the list is guarded.
#pragma once

#include <QList>
#include <QString>

namespace ravix {

struct SettingsPathInTheWay {
  QString settingsFile;
  QString blockedPath;  // settingsFile itself, or its lock path (settingsFile + ".lock")
  QString what;         // what was there: "a FIFO", "a folder", "a link to nothing", ...
  QString movedTo;      // where it is kept now; empty when it could not be moved (see `error`)
  QString error;        // why it could not be moved
  // Set when a link stood at settingsFile and was replaced by a copy of the file it named (this
  // one), which was left as it was: nothing was moved aside then.
  QString copiedFrom;
  // Set when the settings kept in Ravix were written in its place (the settings store): nothing of
  // them was lost.
  bool settingsKept = false;
  // How many times the same kind of thing was found there and moved aside since it was last told
  // (movedTo names the last).
  int times = 1;
  bool isLock() const { return blockedPath != settingsFile; }
};

// Moves what is at `found.blockedPath` aside, fills movedTo or error, logs it at critical level,
// lets go a thread of the program that was waiting to open a FIFO moved aside,
// remembers it for takeSettingsPathsInTheWay and announces it through
// SettingsWriteReports::settingsPathInTheWay. Another program that puts the same kind of thing
// there again and again is told of once every kRepeatTellPeriodMs: the records in between are
// counted into one (`times`), told with the next announcement. Returns the completed record.
inline constexpr int kRepeatTellPeriodMs = 5000;
SettingsPathInTheWay moveSettingsPathAside(SettingsPathInTheWay found);

// Remembers and announces, as moveSettingsPathAside does, that the link at `settingsFile` was
// replaced by a copy of `target`, the file it named.
void reportLinkReplacedByCopy(const QString& settingsFile, const QString& target);

// What was found in the way since the last call, in order, and forgets it.
QList<SettingsPathInTheWay> takeSettingsPathsInTheWay();

}  // namespace ravix
