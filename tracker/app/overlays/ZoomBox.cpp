// A zoom box (see ZoomBox.h).
#include "ZoomBox.h"

#include <platform/x11/CursorVisibility.h>
#include <platform/x11/X11Display.h>

#include <QPainter>
#include <QRegion>
#include <optional>
#include <string>
#include <vector>

#include "Log.h"
#include "MessageCoordinates.h"
#include "OverlayWindow.h"

namespace vistrel {

// The marker's rectangles (each drawn as three nested rectangles) and the frame's outlines.
struct ZoomBox::Layout {
  std::vector<QRect> parts;
  std::vector<QRect> frame;
};

// display_ is declared before cursor_, so it exists when cursor_ is given *display_.
ZoomBox::ZoomBox(std::uint8_t red, std::uint8_t green, QWidget* parent)
    : QWidget(parent),
      colour_(red, green, 0),
      display_(std::make_unique<platform::X11Display>()),
      cursor_(std::make_unique<platform::CursorVisibility>(*display_)) {
  MakeOverlayWindow(*this, true);
  resize(200, 150);
  // The mask is set before the first show, so only the marker's pixels ever appear.
  UpdateShape();
}

ZoomBox::~ZoomBox() = default;

bool ZoomBox::hidesCursor() const { return cursor_->isHidden(); }

void ZoomBox::HandleMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) {
  switch (message) {
    case kShow:
      ShowBox(wParam != 0, lParam != 0);
      break;
    case kHide:
      HideBox();
      break;
    case kSize: {
      const std::optional<int> boxSize = ScreenSizeFromWord(wParam);
      if (!boxSize) {
        LogMessage("**** Zoom box: size " + std::to_string(wParam) + " refused");
        break;
      }
      // Unlike the dwell ring, the two halves are read unsigned (0 to 65535). (100 << 16) | 200
      // gives 200 by 100.
      SetSizes(*boxSize, static_cast<int>(lParam & 0xFFFF), static_cast<int>(lParam >> 16));
      break;
    }
    case kMove: {
      const std::optional<int> x = ScreenCoordinateFromWord(wParam);
      const std::optional<int> y = ScreenCoordinateFromWord(lParam);
      if (!x || !y) {
        LogMessage("**** Zoom box: centre (" + std::to_string(static_cast<std::int32_t>(wParam)) +
                   ", " + std::to_string(static_cast<std::int32_t>(lParam)) +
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

void ZoomBox::ShowBox(bool framed, bool hideCursor) {
  // framed_ must be set before UpdateShape because Compute reads it.
  framed_ = framed;
  UpdateShape();
  show();
  raise();
  if (hideCursor) cursor_->setHidden(true);
  repaint();
}

void ZoomBox::HideBox() {
  hide();
  // The system cursor is shown again whether or not this box hid it.
  cursor_->setHidden(false);
}

void ZoomBox::SetSizes(int boxSize, int width, int height) {
  boxSize_ = boxSize;
  // A quarter of the smaller side: 200 by 100 gives 25.
  innerSize_ = std::min(width, height) / 4;
  resize(std::max(width, 1), std::max(height, 1));
  UpdateShape();
  update();
}

void ZoomBox::MoveCentre(int x, int y) { move(x - width() / 2, y - height() / 2); }

ZoomBox::Layout ZoomBox::Compute() const {
  Layout l;
  const int cx = width() / 2;
  const int cy = height() / 2;
  if (framed_) {
    // Four outlines, each inset one pixel more, form a 4-pixel border.
    for (int i = 0; i < 4; ++i) l.frame.push_back(rect().adjusted(i, i, -i, -i));
  }
  // This is the half arm span. With boxSize 100, h is 50: the left arm runs cx-50 to cx-4 and the
  // right arm cx+4 to cx+49, so the marker spans exactly 100 pixels and the arms touch the 7 by 7
  // centre.
  const int h = (framed_ ? innerSize_ : boxSize_) / 2;
  l.parts.push_back(QRect(QPoint(cx - 3, cy - 3), QPoint(cx + 3, cy + 3)));  // 7 x 7
  if (arms_ & kArmLeft) l.parts.push_back(QRect(QPoint(cx - h, cy - 3), QPoint(cx - 4, cy + 3)));
  if (arms_ & kArmRight)
    l.parts.push_back(QRect(QPoint(cx + 4, cy - 3), QPoint(cx + h - 1, cy + 3)));
  if (arms_ & kArmUp) l.parts.push_back(QRect(QPoint(cx - 3, cy - h), QPoint(cx + 3, cy - 4)));
  if (arms_ & kArmDown)
    l.parts.push_back(QRect(QPoint(cx - 3, cy + 4), QPoint(cx + 3, cy + h - 1)));
  return l;
}

void ZoomBox::UpdateShape() {
  const Layout l = Compute();
  QRegion shape;
  for (const QRect& r : l.parts) shape += r;
  // The frame's mask is the 4-pixel band that the four outlines paint.
  if (!l.frame.empty()) shape += QRegion(rect()) - QRegion(rect().adjusted(4, 4, -4, -4));
  setMask(shape);
}

void ZoomBox::paintEvent(QPaintEvent*) {
  const Layout l = Compute();
  QPainter painter(this);
  // The colours are indexed like the frame's rectangles: white outermost, two black, white
  // innermost.
  const QColor outlines[] = {Qt::white, Qt::black, Qt::black, Qt::white};
  for (std::size_t i = 0; i < l.frame.size(); ++i) {
    painter.setPen(outlines[i]);
    painter.setBrush(Qt::NoBrush);
    // A 1-pixel pen's drawRect covers width+1 by height+1, so the rectangle is shrunk by one to
    // stay inside it.
    painter.drawRect(l.frame[i].adjusted(0, 0, -1, -1));
  }
  painter.setPen(Qt::NoPen);
  for (const QRect& r : l.parts) {
    // Each part is filled with nested white, black and marker-colour layers. A 7-pixel-wide part
    // keeps a 3-pixel coloured core.
    painter.fillRect(r, Qt::white);
    painter.fillRect(r.adjusted(1, 1, -1, -1), Qt::black);
    painter.fillRect(r.adjusted(2, 2, -2, -2), colour_);
  }
}

}  // namespace vistrel
