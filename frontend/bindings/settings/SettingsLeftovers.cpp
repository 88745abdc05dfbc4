// Removing what a crashed Ravix left of its settings writes.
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
#include "platform/DataFolders.h"

namespace ravix {
namespace {

bool isOwnRegularFile(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
         info.st_uid == ::geteuid();
}

// Removes the new files left beside `file`.
void removeNewFilesBeside(const QString& file) {
  const QFileInfo settings(file);
  const QDir folder = settings.absoluteDir();
  const QString pattern = settings.fileName() + QLatin1String(kNewSettingsFileInfix) + '*';
  for (const QString& name :
       folder.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
    const QString path = folder.filePath(name);
    if (!isOwnRegularFile(path) || !QFile::remove(path)) continue;
    qWarning().noquote()
        << QStringLiteral("  Removed %1, left by a Ravix that ended during a write").arg(path);
  }
}

// Whether the process that made the working copies' folder `name` still runs.
bool makerRuns(const QString& name) {
  const QString rest = name.mid(static_cast<qsizetype>(qstrlen(kWorkingCopiesPrefix)));
  bool number = false;
  const int pid = rest.section(QLatin1Char('-'), 0, 0).toInt(&number);
  if (!number || pid <= 0 || pid == ::getpid()) return false;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

void removeWorkingCopiesFolders() {
  const QString root = QString::fromStdString(platform::runtimeRoot().string());
  if (root.isEmpty()) return;
  QDir folder(root);
  const QString pattern = QLatin1String(kWorkingCopiesPrefix) + '*';
  for (const QString& name :
       folder.entryList({pattern}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden)) {
    struct stat info {};
    const QString path = folder.filePath(name);
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || makerRuns(name)) {
      continue;
    }
    if (!QDir(path).removeRecursively()) continue;
    qWarning().noquote() << QStringLiteral(
                                "  Removed %1, left by a Ravix that ended without "
                                "closing")
                                .arg(path);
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
  removeWorkingCopiesFolders();
}

}  // namespace ravix
