// Where the calibration extras dialog finds its pictures.
#include "CalibrationExtrasFiles.h"

#include <QDir>

namespace ravix {

QStringList targetPictureFiles() {
  return QDir(programFile(QStringLiteral("./images/Targets")))
      .entryList({QStringLiteral("*.png"), QStringLiteral("*.jpeg"), QStringLiteral("*.jpg"),
                  QStringLiteral("*.gif")},
                 QDir::Files, QDir::Name);
}

}  // namespace ravix
