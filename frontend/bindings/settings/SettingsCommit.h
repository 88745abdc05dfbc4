// Writing front-end settings so that a failed write is never lost silently: commitSettings writes
// a settings object's pending changes to its file now (QSettings::sync) and checks the result.
// A file with lines that are not settings is first copied aside and written again with the
// settings read from it (UnreadableSettings), so those lines are never dropped unseen and a write
// that worked is not taken for a failed one. Something that is not a regular file where the
// file or its lock goes is moved aside first (SettingsFilePath, SettingsLockPath), and a link at
// the file's name is replaced by a copy of what it names; when that cannot be done, nothing is
// written (a write would wait for that lock without end, or go through the link) and the write is
// reported as failed. A failure (a folder that cannot be made, a file that
// cannot be written) is logged at critical level, naming the file, and announced through
// SettingsWriteReports::writeFailed, which the program connects to what shows the person a
// message; the changes stay in the settings object, so a later commit may still write them.
//
// Any thread. The reports object lives on the thread that first used it (the GUI thread in the
// program); its signal reaches receivers on other threads through queued connections.
#pragma once

#include <QList>
#include <QObject>
#include <QSettings>
#include <QString>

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
};

// Writes `settings` to its file and returns true when that worked (or there was nothing to write).
// A failure is also remembered for takeFailedSettingsWrites.
bool commitSettings(QSettings& settings);

// Logs and announces that `fileName` could not be written, as commitSettings does, and remembers
// it for takeFailedSettingsWrites.
void reportFailedSettingsWrite(const QString& fileName, const QString& reason);

// A settings file that could not be written, and why.
struct FailedSettingsWrite {
  QString fileName;
  QString reason;
};

// The files whose writes failed since the last call, each once, in order, and forgets them.
QList<FailedSettingsWrite> takeFailedSettingsWrites();

}  // namespace ravix
