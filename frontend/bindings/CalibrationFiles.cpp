// Deleting a profile's calibration files.
#include "CalibrationFiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "Sondrel2Thread.h"

namespace ravix {
namespace {

// The bytes of a regular file (through a link), when it is small enough to compare.
std::optional<QByteArray> comparableBytes(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile() || info.size() > kMaxComparedCalibrationBytes) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.read(kMaxComparedCalibrationBytes + 1);
}

bool removeFile(const QString& path, CalibrationRemoval& removal) {
  if (QFile::remove(path)) {
    removal.removed.append(path);
    return true;
  }
  qCritical() << "  cannot delete the calibration file" << path;
  removal.failed.append(path);
  return false;
}

}  // namespace

CalibrationRemoval removeProfileCalibration(const QString& profileFolder,
                                            const QString& commonFolder) {
  CalibrationRemoval removal;
  const QDir folder(profileFolder);
  // Files and links (a dangling link too): none of them is followed by the removal.
  const QStringList names = folder.entryList({QStringLiteral("*.cal")},
                                             QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
  QList<QByteArray> deletedCalibrations;
  for (const QString& name : names) {
    const QString path = folder.filePath(name);
    if (QFileInfo(path).isDir()) continue;
    const std::optional<QByteArray> bytes = comparableBytes(path);
    if (removeFile(path, removal) && bytes) deletedCalibrations.append(*bytes);
  }

  const QString shared = QDir(commonFolder).filePath(QString::fromLatin1(kCalibrationFileName));
  if (QDir(commonFolder).canonicalPath() == folder.canonicalPath()) return removal;
  const std::optional<QByteArray> sharedBytes = comparableBytes(shared);
  if (!sharedBytes) return removal;
  if (deletedCalibrations.contains(*sharedBytes)) {
    removal.sharedCopyRemoved = removeFile(shared, removal);
  } else {
    removal.sharedOtherKept = true;
  }
  return removal;
}

}  // namespace ravix
