// The magnifier (see CZoom.h).
#include "CZoom.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "Log.h"
#include "OverlayWindow.h"
#include "platform/x11/QtPointerGrab.h"
#include "platform/x11/QtWindowId.h"

namespace vistrel {
namespace {

// The notice drawn over the magnifier while another program holds the pointer.
const QColor kNoticeColour(220, 0, 0);
constexpr int kNoticeFramePix = 4;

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
  pointerRetry_.setInterval(kPointerRetryMs);
  connect(&pointerRetry_, &QTimer::timeout, this, &CZoom::HoldPointer);
}

void CZoom::Open(LPoint gaze, int factor, const DisplayMetrics& display) {
  placement_ = PlaceMagnifier(gaze, display, factor);
  const PixelRect& s = placement_.source;
  QImage shot;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    shot = screen->grabWindow(0, s.leftPix, s.topPix, s.widthPix, s.heightPix).toImage();
  }
  if (shot.width() != s.widthPix || shot.height() != s.heightPix) {
    QImage sized(std::max(s.widthPix, 1), std::max(s.heightPix, 1), QImage::Format_RGB32);
    sized.fill(Qt::black);
    if (!shot.isNull()) QPainter(&sized).drawImage(0, 0, shot);
    shot = sized;
  }
  picture_ = MagnifyNearest(shot, placement_.factor);
  const PixelRect& w = placement_.window;
  setGeometry(w.leftPix, w.topPix, std::max(w.widthPix, 1), std::max(w.heightPix, 1));
  show();
  raise();
  repaint();
  pointerRefusedTold_ = false;
  HoldPointer();
}

void CZoom::Close() { hide(); }

void CZoom::HoldPointer() {
  if (!isOpen() || holdsPointer_) {
    pointerRetry_.stop();
    return;
  }
  const platform::PointerHold hold = platform::qtHoldPointer(platform::windowIdOf(*this));
  holdsPointer_ = hold == platform::PointerHold::Held;
  if (hold == platform::PointerHold::NoDisplay) return;
  if (holdsPointer_) {
    pointerRetry_.stop();
    if (pointerRefusedTold_) {
      LogMessage("Magnifier: it holds the pointer now; a switch click is its click");
      update();
    }
    return;
  }
  // Another program holds the pointer (a menu, a drag): a switch click goes to that program until
  // it lets go. The magnifier says so, once an opening and on itself, and takes the pointer as
  // soon as it can, for as long as it is open (also when its window was not on the screen yet).
  if (hold == platform::PointerHold::HeldByAnother && !pointerRefusedTold_) {
    pointerRefusedTold_ = true;
    LogMessage(
        "Magnifier: another program holds the pointer; a switch click goes to that program until "
        "it lets go, then to the magnifier");
    update();
  }
  if (!pointerRetry_.isActive()) pointerRetry_.start();
}

void CZoom::ReleasePointer() {
  pointerRetry_.stop();
  if (!holdsPointer_) return;
  holdsPointer_ = false;
  platform::qtReleasePointer();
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
  if (!showsPointerNotice()) return;
  // A red frame, and the reason along its top edge.
  const QRect inner =
      rect().adjusted(kNoticeFramePix, kNoticeFramePix, -kNoticeFramePix, -kNoticeFramePix);
  painter.fillRect(QRect(rect().topLeft(), QSize(width(), kNoticeFramePix)), kNoticeColour);
  painter.fillRect(QRect(rect().left(), inner.bottom() + 1, width(), kNoticeFramePix),
                   kNoticeColour);
  painter.fillRect(QRect(rect().left(), inner.top(), kNoticeFramePix, inner.height()),
                   kNoticeColour);
  painter.fillRect(QRect(inner.right() + 1, inner.top(), kNoticeFramePix, inner.height()),
                   kNoticeColour);
  const QString text = tr("Another program holds the pointer: a switch click goes there");
  const QRect band(inner.left(), inner.top(), inner.width(), painter.fontMetrics().height() + 4);
  painter.fillRect(band, kNoticeColour);
  painter.setPen(Qt::white);
  painter.drawText(band, Qt::AlignCenter,
                   painter.fontMetrics().elidedText(text, Qt::ElideRight, band.width() - 4));
}

}  // namespace vistrel
