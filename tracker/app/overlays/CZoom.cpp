// The magnifier (see CZoom.h).
#include "CZoom.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "OverlayWindow.h"

namespace vistrel {
namespace {

// How often and how far apart the magnifier tries to take the pointer that another program holds.
constexpr int kPointerTries = 20;
constexpr int kPointerRetryMs = 50;

}  // namespace

QImage MagnifyNearest(const QImage& source, int factor) {
  const int f = std::max(factor, 1);
  const QImage src = source.convertToFormat(QImage::Format_RGB32);
  QImage out(src.width() * f, src.height() * f, QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y / f));
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) row[x] = in[x / f];
  }
  return out;
}

CZoom::CZoom(QWidget* parent) : QWidget(parent) {
  setObjectName("IDD_Zoom");
  MakeOverlayWindow(*this, false, OverlayInput::kTakesClicks);
}

void CZoom::Open(LPoint gaze, int factor, const DisplayMetrics& display) {
  placement_ = PlaceMagnifier(gaze, display, factor);
  const PixelRect& s = placement_.source;
  QImage shot;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    shot = screen->grabWindow(0, s.left, s.top, s.width, s.height).toImage();
  }
  if (shot.width() != s.width || shot.height() != s.height) {
    QImage sized(std::max(s.width, 1), std::max(s.height, 1), QImage::Format_RGB32);
    sized.fill(Qt::black);
    if (!shot.isNull()) QPainter(&sized).drawImage(0, 0, shot);
    shot = sized;
  }
  picture_ = MagnifyNearest(shot, placement_.factor);
  const PixelRect& w = placement_.window;
  setGeometry(w.left, w.top, std::max(w.width, 1), std::max(w.height, 1));
  show();
  raise();
  repaint();
  HoldPointer(kPointerTries);
}

void CZoom::Close() { hide(); }

void CZoom::HoldPointer(int triesLeft) {
  if (!isOpen() || holdsPointer_) return;
  QWindow* window = windowHandle();
  holdsPointer_ = window != nullptr && window->setMouseGrabEnabled(true);
  if (!holdsPointer_ && triesLeft > 1) {
    QTimer::singleShot(kPointerRetryMs, this, [this, triesLeft] { HoldPointer(triesLeft - 1); });
  }
}

void CZoom::ReleasePointer() {
  if (!holdsPointer_) return;
  holdsPointer_ = false;
  if (QWindow* window = windowHandle()) window->setMouseGrabEnabled(false);
}

void CZoom::hideEvent(QHideEvent* event) {
  ReleasePointer();
  QWidget::hideEvent(event);
}

void CZoom::mouseReleaseEvent(QMouseEvent* event) {
  // Held, the pointer brings the release wherever the cursor stands.
  if (event->button() == Qt::LeftButton && isOpen()) emit clicked();
  QWidget::mouseReleaseEvent(event);
}

void CZoom::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

}  // namespace vistrel
