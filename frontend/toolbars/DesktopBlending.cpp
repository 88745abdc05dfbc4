// Asking the desktop whether it blends windows, and the opaque form of a translucent picture
// (see DesktopBlending.h).
#include "DesktopBlending.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/x11/Compositing.h"

namespace ravix {
namespace {

// The watch of the running application's display. It lives as long as that application: a
// later application of the same process (the restart loop) may run on another display, and
// a connection kept open to a display that has gone would end the process.
std::unique_ptr<platform::CompositingWatch>& applicationsWatch() {
  static std::unique_ptr<platform::CompositingWatch> watch;
  return watch;
}

void forgetTheApplicationsWatch() { applicationsWatch().reset(); }

}  // namespace

bool desktopBlendsWindows() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
  // A connection of its own, used on the GUI thread only.
  auto& watch = applicationsWatch();
  if (!watch) {
    watch = std::make_unique<platform::CompositingWatch>();
    qAddPostRoutine(forgetTheApplicationsWatch);
  }
  return watch->running().value_or(false);
}

QRegion shapeOfAlpha(const QImage& image, int leastAlpha) {
  if (image.isNull()) return {};
  if (!image.hasAlphaChannel()) return QRegion(image.rect());
  const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied ||
                              image.format() == QImage::Format_ARGB32
                          ? image
                          : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // One rectangle per run of shown pixels in a row: rows in order, runs left to right, as
  // QRegion::setRects takes them.
  std::vector<QRect> runs;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    int x = 0;
    while (x < argb.width()) {
      if (qAlpha(line[x]) < leastAlpha) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < argb.width() && qAlpha(line[x]) >= leastAlpha) ++x;
      runs.emplace_back(start, y, x - start, 1);
    }
  }
  QRegion shape;
  shape.setRects(runs.data(), static_cast<int>(runs.size()));
  return shape;
}

OpaqueForm opaqueForm(const QImage& translucent, const QColor& backdrop) {
  OpaqueForm opaque;
  if (translucent.isNull()) return opaque;
  const QImage premultiplied = translucent.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  opaque.shape = shapeOfAlpha(premultiplied, static_cast<int>(std::ceil(kOpaqueShapeAlpha * 255)));
  if (backdrop.isValid()) {
    QColor under = backdrop;
    under.setAlpha(255);
    opaque.picture = QImage(premultiplied.size(), QImage::Format_RGB32);
    opaque.picture.fill(under);
    QPainter painter(&opaque.picture);
    painter.drawImage(0, 0, premultiplied);
    return opaque;
  }
  // Each pixel's own colour: the alpha taken off, then set full.
  opaque.picture = premultiplied.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < opaque.picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(opaque.picture.scanLine(y));
    for (int x = 0; x < opaque.picture.width(); ++x) line[x] |= 0xff000000u;
  }
  opaque.picture = opaque.picture.convertToFormat(QImage::Format_RGB32);
  return opaque;
}

}  // namespace ravix
