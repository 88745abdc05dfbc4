// The blink feedback square (see FeedbackSquare.h).
#include "FeedbackSquare.h"

#include <QPainter>

#include "OverlayWindow.h"

namespace vistrel {

FeedbackSquare::FeedbackSquare(QWidget* parent) : QWidget(parent) {
  MakeOverlayWindow(*this, false);
}

void FeedbackSquare::Invert(LPoint centre, int side) {
  // Centre (900, 200) with side 10 gives the rectangle (895, 195, 10, 10).
  const QRect square(centre.x - side / 2, centre.y - side / 2, side, side);
  // Only the same rectangle, already visible, is removed. Any other rectangle moves the square
  // there and shows it.
  if (isVisible() && geometry() == square) {
    hide();
    return;
  }
  setGeometry(square);
  show();
  raise();
  repaint();
}

void FeedbackSquare::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(100, 100, 100));
  painter.setPen(QColor(200, 200, 200));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace vistrel
