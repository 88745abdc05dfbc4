// Moving aside what stands where a settings file's lock file must go.
#include "SettingsLockPath.h"

#include <sys/stat.h>

#include <QFile>

#include "PathInTheWay.h"

namespace ravix {

QString settingsLockPath(const QString& settingsFile) {
  return settingsFile + QStringLiteral(".lock");
}

// lstat looks at the entry itself, not at what it points to, so a link counts as blocked even when
// it points to a regular file. When lstat fails, whether because nothing is there or for any other
// reason, the path counts as usable.
bool settingsLockBlocked(const QString& settingsFile) {
  struct stat info {};
  const QByteArray lock = QFile::encodeName(settingsLockPath(settingsFile));
  if (::lstat(lock.constData(), &info) != 0) return false;
  return !S_ISREG(info.st_mode);
}

// An empty name returns before any path is built, so a bare ".lock" in the current folder is never
// looked at.
std::optional<SettingsPathInTheWay> clearSettingsLockPath(const QString& settingsFile) {
  if (settingsFile.isEmpty() || !settingsLockBlocked(settingsFile)) return std::nullopt;
  const QString lock = settingsLockPath(settingsFile);
  return moveSettingsPathAside(
      {settingsFile, lock, notARegularFileText(lock), QString(), QString(), QString()});
}

}  // namespace ravix
