// The picture of a part of the desktop (see DesktopGrab.h).
#include "DesktopGrab.h"

#include <QGuiApplication>
#include <QList>
#include <QPainter>
#include <QScreen>

#include "ZoomGeometry.h"

namespace ravix {

ScreenPicture grabScreenAt(QPoint point) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  QList<QRect> geometries;
  for (const QScreen* screen : screens) geometries.append(screen->geometry());
  // `geometries` is filled in the same order as `screens`, so the index picks the QScreen
  // directly.
  const int index = screenIndexForPoint(geometries, point);
  if (index < 0) return {};
  QScreen* screen = screens[index];
  // Window 0 asks for the whole screen; some window systems hand back the whole desktop instead.
  const QPixmap shot = screen->grabWindow(0);
  if (shot.isNull()) return {};
  if (shot.size() == screen->geometry().size()) return {shot, screen->geometry()};
  // A picture of the whole desktop starts at the desktop's corner.
  const QRect own = screen->geometry().translated(-screen->virtualGeometry().topLeft());
  return {shot.copy(own), screen->geometry()};
}

std::unique_ptr<QPixmap> cutArea(const ScreenPicture& picture, const QRect& area) {
  if (area.isEmpty() || picture.isEmpty()) return nullptr;
  auto cut = std::make_unique<QPixmap>(area.size());
  cut->fill(Qt::black);
  // Example: area (-10, 0, 100×50) on a screen at (0, 0) clips to (0, 0, 90×50) and is drawn at
  // (10, 0), leaving the left 10 columns black.
  const QRect wanted = area.translated(-picture.screen.topLeft());
  const QRect available = wanted.intersected(picture.pixels.rect());
  if (!available.isEmpty()) {
    QPainter painter(cut.get());
    painter.drawPixmap(available.topLeft() - wanted.topLeft(), picture.pixels, available);
  }
  return cut;
}

std::unique_ptr<QPixmap> grabDesktopArea(const QRect& area) {
  if (area.isEmpty()) return nullptr;
  return cutArea(grabScreenAt(area.center()), area);
}

}  // namespace ravix
