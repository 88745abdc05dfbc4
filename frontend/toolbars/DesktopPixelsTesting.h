// For tests that show a window of Ravix on the real X display: a plain green window that stands
// for the person's program below it, and reading the screen's pixels as a person sees them.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <string>

#include "EventLoopWaits.h"

namespace ravix::pixels {

// The screen's pixels in `area` (screen coordinates), as a person sees them.
inline QImage screenPixels(const QRect& area) {
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

inline bool isGreen(QRgb pixel) {
  return qGreen(pixel) > 200 && qRed(pixel) < 60 && qBlue(pixel) < 60;
}
inline bool isBlack(QRgb pixel) {
  return qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) < 40;
}

inline std::string hex(QRgb pixel) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", pixel & 0xffffffu);
  return text;
}

// A plain green window: what the desktop, or the person's program, shows.
class GreenDesktop : public QWidget {
 public:
  explicit GreenDesktop(const QRect& area)
      : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint) {
    setGeometry(area);
  }
  // Shows it; true once its green is on the screen.
  bool showAndWait() {
    show();
    const QPoint middle = geometry().center();
    return processEventsUntil(
        [&] { return isGreen(screenPixels(QRect(middle, QSize(1, 1))).pixel(0, 0)); }, 5000);
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 255, 0)); }
};

}  // namespace ravix::pixels
