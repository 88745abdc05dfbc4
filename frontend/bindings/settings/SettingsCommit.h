// Telling of settings that could not be saved: the settings store reports a write that failed
// here (reportFailedSettingsWrite), and what is in the way of a settings file or cannot be read
// in it is announced through the same object, which the program connects to what shows the
// person a message. commitSettings ends a Settings object's change, so what it changed is written
// at once (off the caller's thread).
//
// Any thread. The reports object lives on the thread that first used it (the GUI thread in the
// program); its signals reach receivers on other threads through queued connections.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "Settings.h"

namespace ravix {

class SettingsWriteReports : public QObject {
  Q_OBJECT

 public:
  // The one object of the program.
  static SettingsWriteReports& instance();

 signals:
  // `fileName` could not be written; `reason` says why in a few words.
  void writeFailed(const QString& fileName, const QString& reason);
  // `fileName` had lines that are not settings and was set aside (takeSetAsideSettingsFiles
  // lists what became of it).
  void unreadableSettingsSetAside(const QString& fileName);
  // Something that is not a regular file stood where `fileName` or its lock goes
  // (takeSettingsPathsInTheWay lists what became of it).
  void settingsPathInTheWay(const QString& fileName);
  // Another program's `fileName` was taken while Ravix runs (a change of it, or a file still
  // being written at start that was taken once written): what was read from it once may differ
  // now. From the settings store's thread.
  void takenFromAnotherProgram(const QString& fileName);
};

// Ends the change of `settings`: what it changed is written within a moment, off this thread. A
// write that fails is reported by the store (reportFailedSettingsWrite). True: the change is
// taken (kept in memory, and written as soon as it can be).
bool commitSettings(Settings& settings);

// Logs and announces that `fileName` could not be written, and remembers it for
// takeFailedSettingsWrites.
void reportFailedSettingsWrite(const QString& fileName, const QString& reason);

// A settings file that could not be written, and why.
struct FailedSettingsWrite {
  QString fileName;
  QString reason;
};

// The files whose writes failed since the last call, each once, in order, and forgets them.
QList<FailedSettingsWrite> takeFailedSettingsWrites();

}  // namespace ravix
