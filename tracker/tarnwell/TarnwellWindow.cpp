// Tarnwell's full-screen target window.
#include "TarnwellWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace tarnwell {

// Frameless and kept on top, the window covers the primary screen, or keeps its default geometry
// when there is none. One animation from 0 to 1 over kGlideMs drives both the target's position
// and its size.
TarnwellWindow::TarnwellWindow()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setWindowTitle("Tarnwell");
  setCursor(Qt::BlankCursor);
  if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
  glide_.setStartValue(0.0);
  glide_.setEndValue(1.0);
  glide_.setDuration(kGlideMs);
  glide_.setEasingCurve(QEasingCurve::InOutQuad);
  // Each step moves between from_ and to_ and shrinks the radius from 60 to 16 pixels: at t = 0.5
  // the radius is 38.
  connect(&glide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    const double t = value.toDouble();
    at_ = from_ + (to_ - from_) * t;
    radiusPix_ = kStartRadiusPix + (kRestRadiusPix - kStartRadiusPix) * t;
    update();
  });
}

void TarnwellWindow::GlideTo(QPoint screenPoint, std::function<void()> arrived) {
  // Screen points become window coordinates by subtracting the window's top-left corner.
  const QPointF target = QPointF(screenPoint) - QPointF(geometry().topLeft());
  // The first target, or one after a message, starts where it ends, so it only shrinks in place.
  from_ = shown_ ? at_ : target;
  to_ = target;
  shown_ = true;
  sampling_ = false;
  glide_.stop();
  // Dropping the earlier arrival handler keeps a replaced glide's `arrived` from running.
  disconnect(arrival_);
  arrival_ =
      connect(&glide_, &QVariantAnimation::finished, this, [this, arrived = std::move(arrived)] {
        at_ = to_;
        radiusPix_ = kRestRadiusPix;
        // The resting target is on the screen before the eye's time to settle on it starts,
        // and that time has passed before the tracker's sampling starts.
        repaint();
        // The timer is tied to this window, so `arrived` runs on the user-interface thread.
        QTimer::singleShot(kRestMs, this, arrived);
      });
  glide_.start();
}

void TarnwellWindow::SetSampling(bool sampling) {
  sampling_ = sampling;
  update();
}

void TarnwellWindow::ShowMessage(const QString& text) {
  glide_.stop();
  shown_ = false;
  message_ = text;
  update();
}

void TarnwellWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), QColor(180, 180, 180));
  if (!message_.isEmpty()) {
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 2.0);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The text keeps an eighth of the width free on each side: 240 pixels on a 1920-pixel screen.
    const QRect box = rect().adjusted(width() / 8, 0, -width() / 8, 0);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, message_);
    return;
  }
  if (!shown_) return;
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(QColor(150, 150, 150));
  painter.drawEllipse(at_, radiusPix_, radiusPix_);
  painter.setBrush(sampling_ ? QColor(0, 190, 0) : QColor(Qt::black));
  painter.drawEllipse(at_, radiusPix_ / 4, radiusPix_ / 4);
  painter.setPen(Qt::white);
  painter.setBrush(Qt::white);
  painter.drawEllipse(at_, 2.0, 2.0);
}

void TarnwellWindow::keyPressEvent(QKeyEvent* event) {
  // The signal comes first, and the key still goes on to QWidget.
  if (event->key() == Qt::Key_Escape) emit cancelled();
  QWidget::keyPressEvent(event);
}

}  // namespace tarnwell
