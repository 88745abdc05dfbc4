// Whether the front end runs with full rights (root).
#include "Elevation.h"

#include <unistd.h>

#include <QDebug>

namespace ravix {

bool IsElevated() {
  const uid_t effectiveUser = geteuid();
  qDebug() << "IsElevated" << effectiveUser;
  return effectiveUser == 0;
}

}  // namespace ravix
