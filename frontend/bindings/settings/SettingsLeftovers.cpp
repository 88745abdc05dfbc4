// Removing what a Ravix that crashed left of its settings writes.
#include "SettingsLeftovers.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>

#include "ProgramSettings.h"
#include "SettingsFileAtName.h"

namespace ravix {
namespace {

bool isOwnRegularFile(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
         info.st_uid == ::geteuid();
}

// Whether the process that made the new file `name` ("<file>.new-<pid>-...") still runs.
bool makerRuns(const QString& name, const QString& prefix) {
  bool number = false;
  const int pid = name.mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toInt(&number);
  if (!number || pid <= 0 || pid == ::getpid()) return false;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Removes the new files left beside `file` by processes that ended.
void removeNewFilesBeside(const QString& file) {
  const QFileInfo settings(file);
  const QDir folder = settings.absoluteDir();
  const QString prefix = settings.fileName() + QLatin1String(kNewSettingsFileInfix);
  for (const QString& name :
       folder.entryList({prefix + '*'}, QDir::Files | QDir::Hidden | QDir::System)) {
    const QString path = folder.filePath(name);
    if (!isOwnRegularFile(path) || makerRuns(name, prefix) || !QFile::remove(path)) continue;
    qWarning().noquote()
        << QStringLiteral("  Removed %1, left by a Ravix that ended during a write").arg(path);
  }
}

}  // namespace

void removeSettingsLeftovers() {
  removeNewFilesBeside(systemSettingsFile());
  const QDir profiles(profilesFolder());
  for (const QString& name :
       profiles.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
    removeNewFilesBeside(profileSettingsFile(name));
  }
}

}  // namespace ravix
