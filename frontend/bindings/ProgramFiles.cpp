// The program's own folder and the files named relative to it.
#include "ProgramFiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include "platform/DataFolders.h"
#include "platform/FileContents.h"

namespace ravix {

QString programFolder() {
  // The executable does not move while it runs: read once.
  static const QString folder = QString::fromStdString(platform::programDir().string());
  return folder;
}

QString programFile(const QString& path) {
  if (path.isEmpty() || path.startsWith(QLatin1Char(':')) || QDir::isAbsolutePath(path)) {
    return path;
  }
  const QString folder = programFolder();
  if (folder.isEmpty()) return path;
  return QDir::cleanPath(folder + QLatin1Char('/') + path);
}

QPixmap loadProgramPicture(const QString& path) {
  const QString file = programFile(path);
  if (file.isEmpty()) return QPixmap();
  if (file.startsWith(QLatin1Char(':'))) return QPixmap(file);
  // Read through the one checked route: a FIFO or a device named in a layout would otherwise hold
  // the interface thread for ever.
  const platform::FileBytes bytes =
      platform::readRegularFile(QFile::encodeName(file).toStdString(), kMaxPictureBytes);
  if (bytes.error == platform::FileReadError::Missing) return QPixmap();
  if (!bytes) {
    qWarning().noquote() << QStringLiteral("  The picture %1 is not used: %2")
                                .arg(file, QString::fromStdString(platform::describeFileReadError(
                                               bytes.error, kMaxPictureBytes)));
    return QPixmap();
  }
  QPixmap picture;
  picture.loadFromData(reinterpret_cast<const uchar*>(bytes.bytes.data()),
                       static_cast<uint>(bytes.bytes.size()));
  return picture;
}

}  // namespace ravix
