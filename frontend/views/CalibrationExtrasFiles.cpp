// Where the calibration extras dialog finds its pictures.
#include "CalibrationExtrasFiles.h"

#include <QDir>

#include "platform/DataFolders.h"

namespace ravix {

QString programFile(const QString& path) {
  if (!path.startsWith(QLatin1String("./"))) return path;
  return QString::fromStdString(platform::programDir().string()) + QLatin1Char('/') + path.mid(2);
}

QStringList targetPictureFiles() {
  return QDir(programFile(QStringLiteral("./images/Targets")))
      .entryList({QStringLiteral("*.png"), QStringLiteral("*.jpeg"), QStringLiteral("*.jpg"),
                  QStringLiteral("*.gif")},
                 QDir::Files, QDir::Name);
}

}  // namespace ravix
