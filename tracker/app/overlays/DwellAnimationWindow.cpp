// The dwell animation (see DwellAnimationWindow.h).
#include "DwellAnimationWindow.h"

#include <QMetaObject>
#include <QPainter>
#include <QRegion>
#include <optional>
#include <string>

#include "Log.h"
#include "MessageCoordinates.h"
#include "OverlayWindow.h"

namespace vistrel {

// With value 0 the ring's diameter is 0, so UpdateShape masks out every pixel and the window shows
// nothing, even before Initialise.
DwellAnimationWindow::DwellAnimationWindow(QWidget* parent) : QWidget(parent) {
  setObjectName("AnimatedDwellDlg");
  MakeOverlayWindow(*this, true);
  resize(kDefaultWidth, kDefaultHeight);
  UpdateShape();
}

void DwellAnimationWindow::Initialise(QPoint cursor) {
  ready_ = true;
  // This runs after ready_ is set because SetSizes returns early while not ready. It keeps the
  // current circle size and restores the default 200 by 150 window.
  SetSizes(circleSize_, kDefaultWidth, kDefaultHeight);
  MoveCentre(cursor.x(), cursor.y());
}

void DwellAnimationWindow::HandleMessage(std::uint32_t message, std::uint32_t wParam,
                                         std::uint32_t lParam) {
  // The value is taken before Initialise, so the ring's size is right from the first show. For
  // example, wParam 5000 gives 0.5.
  if (message == kValue) {
    SetValue(wParam / 10000.0);
    return;
  }
  // Show, hide, size and centre messages that arrive before Initialise are dropped, not queued.
  if (!ready_) return;
  switch (message) {
    case kShow:
      ShowAnimation();
      break;
    case kHide:
      HideAnimation();
      break;
    case kSize: {
      const std::optional<int> circleSize = ScreenSizeFromWord(wParam);
      if (!circleSize) {
        LogMessage("**** Dwell animation: size " + std::to_string(wParam) + " refused");
        break;
      }
      // lParam carries the width in its low 16 bits and the height in its high 16 bits, each
      // sign-extended. (100 << 16) | 120 gives 120 by 100. SetSizes raises a negative or zero side
      // to 1.
      SetSizes(*circleSize, static_cast<std::int16_t>(lParam & 0xFFFF),
               static_cast<std::int16_t>(lParam >> 16));
      break;
    }
    case kCentre: {
      const std::optional<int> x = ScreenCoordinateFromWord(wParam);
      const std::optional<int> y = ScreenCoordinateFromWord(lParam);
      // If either coordinate is out of range, the window stays where it was.
      if (!x || !y) {
        LogMessage("**** Dwell animation: centre (" +
                   std::to_string(static_cast<std::int32_t>(wParam)) + ", " +
                   std::to_string(static_cast<std::int32_t>(lParam)) +
                   ") is off every screen, not moved");
        break;
      }
      MoveCentre(*x, *y);
      break;
    }
    default:
      break;
  }
}

void DwellAnimationWindow::ShowAnimation() {
  if (!ready_) return;
  show();
  raise();
  // The window paints at once rather than waiting for a later update.
  repaint();
}

void DwellAnimationWindow::HideAnimation() {
  if (ready_) hide();
}

void DwellAnimationWindow::SetSizes(int circleSize, int width, int height) {
  if (!ready_) return;
  circleSize_ = circleSize;
  // A side of zero or below becomes 1, so the window never has an empty size.
  resize(std::max(width, 1), std::max(height, 1));  // the top-left corner stays
  UpdateShape();
}

void DwellAnimationWindow::MoveCentre(int x, int y) {
  // The centre becomes the window's middle. Centre (350, 300) with a 200 by 150 window puts the
  // top-left at (250, 225).
  if (ready_) move(x - width() / 2, y - height() / 2);
}

void DwellAnimationWindow::SetValue(double value) {
  value_ = value;
  UpdateShape();
  update();
}

void DwellAnimationWindow::UpdateShape() {
  // The shape is the ring and its outline; nothing else of the window is drawn on the screen.
  const double d = RingDiameter();
  const QPoint c(width() / 2, height() / 2);
  if (d < 1.0) {
    setMask(QRegion(-1, -1, 1, 1));  // no pixel of the window
    return;
  }
  // The mask band reaches 4 pixels either side of the drawn circle, so it covers the widest
  // 4-pixel pen. With value 1 and circle size 50, d is 75 and the radius 37, giving outer 41 and
  // inner 33.
  const int outer = static_cast<int>(d / 2.0) + 4;
  const int inner = std::max(0, static_cast<int>(d / 2.0) - 4);
  QRegion ring(QRect(c.x() - outer, c.y() - outer, 2 * outer + 1, 2 * outer + 1), QRegion::Ellipse);
  // Below a radius of 5 the inner hole would be empty, so the mask is a filled disc.
  if (inner > 0) {
    ring -= QRegion(QRect(c.x() - inner, c.y() - inner, 2 * inner + 1, 2 * inner + 1),
                    QRegion::Ellipse);
  }
  setMask(ring);
}

void DwellAnimationWindow::paintEvent(QPaintEvent*) {
  const double d = RingDiameter();
  // There is nothing to paint here, and the mask already hides anything narrower than 1 pixel.
  if (d <= 0.0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF circle(width() / 2.0 - d / 2.0, height() / 2.0 - d / 2.0, d, d);
  struct Pen {
    QColor colour;
    double width;
  };
  // The three pens are drawn widest first on the same circle, so each narrower stroke lies over
  // the one before. White edges are left outside black, and black outside the red core, all at
  // half alpha.
  const Pen pens[] = {{QColor(255, 255, 255, 0x80), 4.0},
                      {QColor(0, 0, 0, 0x80), 3.0},
                      {QColor(0xFF, 0x32, 0x32, 0x80), 2.0}};
  for (const Pen& pen : pens) {
    painter.setPen(QPen(pen.colour, pen.width));
    painter.drawEllipse(circle);
  }
}

void DwellAnimationLink::Post(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) {
  DwellAnimationWindow* window = window_.data();
  // When the window has been destroyed, the QPointer is null and nothing is posted.
  if (window == nullptr) return;
  // The call is queued with the window as its context object, so Qt discards it if the window is
  // destroyed before it runs. The raw pointer in the lambda is never used after that.
  QMetaObject::invokeMethod(
      window, [window, message, wParam, lParam] { window->HandleMessage(message, wParam, lParam); },
      Qt::QueuedConnection);
}

void DwellAnimationLink::Centre(LPoint point) {
  // The cast keeps the two's-complement bits, so a negative coordinate comes back intact through
  // ScreenCoordinateFromWord's signed reading.
  Post(DwellAnimationWindow::kCentre, static_cast<std::uint32_t>(point.x),
       static_cast<std::uint32_t>(point.y));
}

void DwellAnimationLink::SetValue(std::int32_t valueTimes10000) {
  // A negative value is clamped to 0 before the unsigned cast, so it cannot wrap to a huge value.
  Post(DwellAnimationWindow::kValue, static_cast<std::uint32_t>(std::max(valueTimes10000, 0)), 0);
}

void DwellAnimationLink::Show() {
  shown_ = true;
  Post(DwellAnimationWindow::kShow, 0, 0);
}

void DwellAnimationLink::Hide() {
  // A second Hide without a Show between posts nothing.
  if (!shown_) return;
  shown_ = false;
  Post(DwellAnimationWindow::kHide, 0, 0);
}

}  // namespace vistrel
