// The program's own folder and the files named relative to it.
#include "ProgramFiles.h"

#include <QDir>

#include "platform/DataFolders.h"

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
  return file.isEmpty() ? QPixmap() : QPixmap(file);
}

}  // namespace ravix
