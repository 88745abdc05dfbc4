// Naming and moving aside what stands where a file of the front end goes.
#include "PathInTheWay.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ravix {
namespace {

QString kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("a folder");
  if (S_ISFIFO(mode)) return QStringLiteral("a FIFO");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
  if (S_ISSOCK(mode)) return QStringLiteral("a socket");
  if (S_ISREG(mode)) return QStringLiteral("a file");
  return QStringLiteral("not a file");
}

}  // namespace

QString notARegularFileText(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::lstat(name.constData(), &info) != 0 || S_ISREG(info.st_mode)) return QString();
  if (!S_ISLNK(info.st_mode)) return kindOf(info.st_mode);
  if (::stat(name.constData(), &info) != 0) return QStringLiteral("a link to nothing");
  return QStringLiteral("a link to ") + kindOf(info.st_mode);
}

bool pathTaken(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

MovedAside movePathAside(const QString& path) {
  const QString base = path + QStringLiteral(".in-the-way-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString aside = base;
  for (int n = 2; pathTaken(aside); ++n) aside = base + QLatin1Char('-') + QString::number(n);
  if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0) {
    return {aside, QString()};
  }
  return {QString(), QString::fromLocal8Bit(std::strerror(errno))};
}

}  // namespace ravix
