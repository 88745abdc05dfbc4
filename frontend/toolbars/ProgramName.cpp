// Normalised program names for the rows that follow the foreground program.
#include "ProgramName.h"

namespace ravix {

QString normalizedProgramName(const QString& name) {
  QString normal = name.trimmed().toLower();
  if (normal.endsWith(QLatin1String(".exe"))) normal.chop(4);
  return normal;
}

bool isOwnProgramName(const QString& foregroundName) {
  return foregroundName.contains(QLatin1String("ravix"), Qt::CaseInsensitive);
}

}  // namespace ravix
