// The Hub's screen geometry at start.
#include "DesktopGeometry.h"

namespace ravix {

int screenIdAtStart(int stored, int screenCount) { return stored > screenCount ? -1 : stored; }

QRect virtualDesktopOf(const QList<QRect>& screens) {
  QRect desktop;
  for (const QRect& screen : screens) desktop |= screen;
  return desktop;
}

}  // namespace ravix
