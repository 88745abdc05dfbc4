// The picture of a part of the desktop (see DesktopGrab.h).
#include "DesktopGrab.h"

#include <QGuiApplication>
#include <QList>
#include <QPainter>
#include <QScreen>

#include "ZoomGeometry.h"

namespace ravix {

std::unique_ptr<QPixmap> grabDesktopArea(const QRect& area) {
  if (area.isEmpty()) return nullptr;
  const QList<QScreen*> screens = QGuiApplication::screens();
  QList<QRect> geometries;
  for (const QScreen* screen : screens) geometries.append(screen->geometry());
  const int index = screenIndexForPoint(geometries, area.center());
  if (index < 0) return nullptr;
  QScreen* screen = screens[index];
  const QPixmap shot = screen->grabWindow(0);
  // A picture of the whole desktop starts at the desktop's corner, one of the screen at the
  // screen's.
  const QPoint shotOrigin = shot.size() == screen->geometry().size()
                                ? screen->geometry().topLeft()
                                : screen->virtualGeometry().topLeft();
  auto picture = std::make_unique<QPixmap>(area.size());
  picture->fill(Qt::black);
  const QRect wanted = area.translated(-shotOrigin);
  const QRect available = wanted.intersected(shot.rect());
  if (!available.isEmpty()) {
    QPainter painter(picture.get());
    painter.drawPixmap(available.topLeft() - wanted.topLeft(), shot, available);
  }
  return picture;
}

}  // namespace ravix
