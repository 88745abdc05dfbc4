// Copying aside settings files with lines that are not settings, and writing them again clean.
#include "UnreadableSettings.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <utility>

#include "SettingsCommit.h"

namespace ravix {
namespace {

// A settings file is a few kilobytes; a larger file is left to QSettings as it stands.
constexpr qint64 kMaxCheckedBytes = 16 << 20;

QMutex setAsideMutex;
QList<UnreadableSettingsFile> setAsideFiles;  // guarded by setAsideMutex

// A name beside `file` that is not taken yet, with the date and time of now.
QString asideName(const QString& file) {
  const QString base = file + QStringLiteral(".unreadable-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString name = base;
  for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n) {
    name = base + QLatin1Char('-') + QString::number(n);
  }
  return name;
}

// Writes the settings QSettings could read from `file` back to it, or removes it when there are
// none; true when the file reads cleanly afterwards. A key QSettings lists but cannot give a value
// for (one read below a line holding only "[") is left out: the copy kept aside holds it. The new
// file is written beside the old one and renamed over it, so QSettings' own view of the damaged
// file never reaches it.
bool rewriteWithReadableSettings(const QString& file) {
  QList<std::pair<QString, QVariant>> readable;
  {
    const QSettings settings(file, QSettings::IniFormat);
    for (const QString& key : settings.allKeys()) {
      const QVariant value = settings.value(key);
      if (value.isValid()) readable.append({key, value});
    }
  }
  if (readable.isEmpty()) {
    QFile::remove(file);
    return settingsFileReadsCleanly(file);
  }
  const QString fresh = file + QStringLiteral(".rewritten");
  QFile::remove(fresh);
  {
    QSettings settings(fresh, QSettings::IniFormat);
    for (const auto& [key, value] : readable) settings.setValue(key, value);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
      QFile::remove(fresh);
      return false;
    }
  }
  QFile(fresh).setPermissions(QFile(file).permissions());
  if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()) != 0) {
    QFile::remove(fresh);
    return false;
  }
  return settingsFileReadsCleanly(file);
}

}  // namespace

bool settingsFileReadsCleanly(const QString& file) {
  const QFileInfo info(file);
  if (!info.exists() || !info.isFile() || info.size() > kMaxCheckedBytes) return true;
  QFile original(file);
  if (!original.open(QIODevice::ReadOnly)) return true;
  const QByteArray bytes = original.read(kMaxCheckedBytes);
  QTemporaryDir folder;
  if (!folder.isValid()) return true;
  const QString copy = folder.filePath(QStringLiteral("check.ini"));
  QFile probe(copy);
  if (!probe.open(QIODevice::WriteOnly) || probe.write(bytes) != bytes.size()) return true;
  probe.close();
  // QSettings reads the lines of a group only when the group is first asked for.
  QSettings check(copy, QSettings::IniFormat);
  check.allKeys();
  return check.status() == QSettings::NoError;
}

std::optional<UnreadableSettingsFile> setAsideUnreadableSettings(const QString& file) {
  if (settingsFileReadsCleanly(file)) return std::nullopt;
  UnreadableSettingsFile setAside{file, asideName(file), false};
  if (!QFile::copy(file, setAside.keptAs)) {
    // Without a copy the file stays as it is: nothing of it is dropped here.
    qCritical().noquote() << QStringLiteral(
                                 "  The settings file %1 has lines that are not settings, and no "
                                 "copy of it can be made as %2")
                                 .arg(file, setAside.keptAs);
    setAside.keptAs.clear();
  } else {
    setAside.rewritten = rewriteWithReadableSettings(file);
    qCritical().noquote() << QStringLiteral(
                                 "  The settings file %1 has lines that are not settings: the file "
                                 "as it was is kept as %2, %3")
                                 .arg(file, setAside.keptAs,
                                      setAside.rewritten
                                          ? QStringLiteral("and the settings read from it stay")
                                          : QStringLiteral("and it cannot be written again"));
  }
  {
    QMutexLocker lock(&setAsideMutex);
    setAsideFiles.append(setAside);
  }
  emit SettingsWriteReports::instance().unreadableSettingsSetAside(file);
  return setAside;
}

QList<UnreadableSettingsFile> takeSetAsideSettingsFiles() {
  QMutexLocker lock(&setAsideMutex);
  return std::exchange(setAsideFiles, {});
}

}  // namespace ravix
