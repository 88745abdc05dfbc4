// The Eye Tools pictures drawn by code: each image is painted in a 100 x 100 frame scaled to the
// icon size, so every size shows the same picture; the state of a tool (idle, armed, mid-way)
// shows as the colour of a rounded backdrop, and the click methods, help and the zoom lock show
// on and off the same way.
#include "EyeToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace vistrel {
namespace {

// Offsets of the images inside one size's block of resource numbers: the drag tools' images
// and the right-hand tools' armed and started images lie in another order than their indices.
constexpr std::array<int, kEyeToolImageCount> kResourceOffset = {
    0,  1,  2,  3,  4,  5,  6,  7,  11, 12, 8,  9,  10, 13, 14, 15,
    16, 17, 18, 19, 20, 24, 21, 22, 23, 25, 26, 27, 28, 29, 30};

// One base per position in kEyeToolIconSizes, 31 apart, so each size gets a block of 31 ids; e.g.
// image 8 at the size in slot 1 gives 354 + 11 = 365.
constexpr std::array<int, 9> kResourceBase = {323, 354, 385, 416, 447, 478, 509, 540, 571};

// kIdle, kArmed and kMidway show a tool's state, and kOn marks a switched-on toggle; kNone draws
// nothing.
enum class Backdrop { kNone, kIdle, kArmed, kMidway, kOn };

const QColor kInk(30, 30, 30);
const QColor kMouseFace(245, 245, 245);
const QColor kButtonDown(220, 40, 40);

// The rounded square is inset 4 units on each side of the 100-unit frame, so the margin scales
// with the icon.
void DrawBackdrop(QPainter& p, Backdrop backdrop) {
  QColor fill;
  switch (backdrop) {
    case Backdrop::kNone:
      return;
    case Backdrop::kIdle:
      fill = QColor(200, 200, 200);
      break;
    case Backdrop::kArmed:
      fill = QColor(90, 200, 90);
      break;
    case Backdrop::kMidway:
      fill = QColor(250, 170, 40);
      break;
    case Backdrop::kOn:
      fill = QColor(80, 160, 240);
      break;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(4, 4, 92, 92), 14, 14);
}

// A mouse with its left or right button pressed, at (x, y) with the given width.
void DrawMouse(QPainter& p, QRectF body, bool leftDown) {
  p.setPen(QPen(kInk, 4));
  p.setBrush(kMouseFace);
  p.drawRoundedRect(body, body.width() / 2.5, body.width() / 2.5);
  const double half = body.width() / 2;
  const QRectF button(leftDown ? body.left() : body.left() + half, body.top(), half,
                      body.height() * 0.42);
  p.setBrush(kButtonDown);
  p.drawRoundedRect(button, half / 2.5, half / 2.5);
  p.drawLine(QPointF(body.left(), body.top() + body.height() * 0.42),
             QPointF(body.right(), body.top() + body.height() * 0.42));
}

// Builds a triangle from the unit direction: both base points lie 14 units behind the tip and 8
// units to either side. E.g. tip (90, 50) with direction (1, 0) gives (76, 42) and (76, 58).
void DrawArrowHead(QPainter& p, QPointF tip, double dx, double dy) {
  const double len = std::hypot(dx, dy);
  const double ux = dx / len, uy = dy / len;
  const QPolygonF head({tip, tip - QPointF(ux * 14 - uy * 8, uy * 14 + ux * 8),
                        tip - QPointF(ux * 14 + uy * 8, uy * 14 - ux * 8)});
  p.setBrush(kInk);
  p.drawPolygon(head);
}

void DrawDoubleArrow(QPainter& p, QPointF a, QPointF b) {
  // The shaft uses a thick flat-cap pen; the pen then drops to 2 so the arrow heads get a thin
  // outline.
  p.setPen(QPen(kInk, 7, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(a, b);
  p.setPen(QPen(kInk, 2));
  DrawArrowHead(p, b, b.x() - a.x(), b.y() - a.y());
  DrawArrowHead(p, a, a.x() - b.x(), a.y() - b.y());
}

void DrawText(QPainter& p, QRectF box, const QString& text) {
  QFont font = p.font();
  // The font's pixel size is the box height, so the glyph fills the box in drawing units.
  font.setPixelSize(static_cast<int>(box.height()));
  font.setBold(true);
  p.setFont(font);
  p.setPen(kInk);
  p.drawText(box, Qt::AlignCenter, text);
}

// The drag tools: a mouse and a dragging arrow; with a trailing click, a dashed selection.
void DrawDragTool(QPainter& p, bool left, bool withClick) {
  DrawMouse(p, QRectF(left ? 14 : 50, 14, 36, 52), left);
  if (withClick) {
    p.setPen(QPen(kInk, 3, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(left ? 50 : 14, 58, 36, 28));
  } else {
    p.setPen(QPen(kInk, 5));
    p.drawLine(QPointF(left ? 54 : 46, 62), QPointF(left ? 84 : 16, 86));
    p.setPen(QPen(kInk, 2));
    DrawArrowHead(p, QPointF(left ? 84 : 16, 86), left ? 30 : -30, 24);
  }
}

void DrawMagnifier(QPainter& p, QPointF centre, double radius) {
  // The handle is drawn first, so the filled lens covers its inner end.
  p.setPen(QPen(kInk, 9, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7),
             centre + QPointF(radius * 1.6, radius * 1.6));
  p.setPen(QPen(kInk, 5));
  p.setBrush(QColor(230, 245, 255));
  p.drawEllipse(centre, radius, radius);
}

// Each tooth is drawn after rotating 45° steps about the centre (50, 50); save and restore make
// every rotation start from the unrotated transform. The teeth run from radius 40 to 22, and the
// body of radius 26 covers their inner ends.
void DrawGear(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  for (int tooth = 0; tooth < 8; ++tooth) {
    p.save();
    p.translate(50, 50);
    p.rotate(tooth * 45.0);
    p.drawRect(QRectF(-7, -40, 14, 18));
    p.restore();
  }
  p.drawEllipse(QPointF(50, 50), 26, 26);
  p.setBrush(kMouseFace);
  p.drawEllipse(QPointF(50, 50), 11, 11);
}

// A closed eye bends the upper lid down to control point y 62 and draws no pupil.
void DrawEye(QPainter& p, bool closed) {
  QPainterPath lids;
  lids.moveTo(12, 50);
  lids.quadTo(50, closed ? 62 : 14, 88, 50);
  lids.quadTo(50, 86, 12, 50);
  p.setPen(QPen(kInk, 5));
  p.setBrush(kMouseFace);
  p.drawPath(lids);
  if (closed) return;
  p.setBrush(kInk);
  p.drawEllipse(QPointF(50, 50), 13, 13);
}

void DrawClock(QPainter& p) {
  p.setPen(QPen(kInk, 5));
  p.setBrush(kMouseFace);
  p.drawEllipse(QPointF(50, 50), 34, 34);
  p.drawLine(QPointF(50, 50), QPointF(50, 26));
  p.drawLine(QPointF(50, 50), QPointF(68, 58));
}

// Qt arc angles are in sixteenths of a degree, so 180 * 16 is the upper half circle starting at 3
// o'clock. The open shackle is shifted right by 0.35 and up by 0.15 of the body width.
void DrawLock(QPainter& p, QRectF body, bool locked) {
  p.setPen(QPen(kInk, 5));
  p.setBrush(Qt::NoBrush);
  const double w = body.width();
  const QRectF shackle(body.left() + w * 0.2, body.top() - w * 0.45, w * 0.6, w * 0.9);
  if (locked) {
    p.drawArc(shackle, 0, 180 * 16);
  } else {
    p.drawArc(shackle.translated(w * 0.35, -w * 0.15), 0, 180 * 16);
  }
  p.setBrush(locked ? kButtonDown : QColor(160, 160, 160));
  p.drawRect(body);
}

// Images that differ only by state share one drawing, and the index chooses the backdrop; an index
// not listed here draws nothing. Home, minimize, the move arrows, settings and calibration get no
// backdrop.
void DrawImage(QPainter& p, int index) {
  switch (index) {
    case kImageBlinkOff:
    case kImageBlinkOn:
      DrawBackdrop(p, index == kImageBlinkOn ? Backdrop::kOn : Backdrop::kIdle);
      DrawEye(p, index == kImageBlinkOn);
      return;
    case kImageDwellOff:
    case kImageDwellOn:
      DrawBackdrop(p, index == kImageDwellOn ? Backdrop::kOn : Backdrop::kIdle);
      DrawClock(p);
      return;
    case kImageHelpOff:
    case kImageHelpOn:
      DrawBackdrop(p, index == kImageHelpOn ? Backdrop::kOn : Backdrop::kIdle);
      DrawText(p, QRectF(10, 10, 80, 80), QStringLiteral("?"));
      return;
    case kImageHome: {
      p.setPen(QPen(kInk, 5));
      p.setBrush(kMouseFace);
      p.drawPolygon(QPolygonF({QPointF(50, 12), QPointF(88, 48), QPointF(78, 48), QPointF(78, 88),
                               QPointF(22, 88), QPointF(22, 48), QPointF(12, 48)}));
      p.setBrush(kInk);
      p.drawRect(QRectF(42, 62, 16, 26));
      return;
    }
    case kImageLeftDragIdle:
    case kImageLeftDragArmed:
    case kImageLeftDragHeld:
      // The first index gives kIdle, the second kArmed, and the remaining one, held or started,
      // gives kMidway.
      DrawBackdrop(p, index == kImageLeftDragIdle    ? Backdrop::kIdle
                      : index == kImageLeftDragArmed ? Backdrop::kArmed
                                                     : Backdrop::kMidway);
      DrawDragTool(p, true, false);
      return;
    case kImageLeftDragClickIdle:
    case kImageLeftDragClickArmed:
    case kImageLeftDragClickStarted:
      DrawBackdrop(p, index == kImageLeftDragClickIdle    ? Backdrop::kIdle
                      : index == kImageLeftDragClickArmed ? Backdrop::kArmed
                                                          : Backdrop::kMidway);
      DrawDragTool(p, true, true);
      return;
    case kImageLeftDoubleClickIdle:
    case kImageLeftDoubleClickArmed:
      DrawBackdrop(p, index == kImageLeftDoubleClickArmed ? Backdrop::kArmed : Backdrop::kIdle);
      DrawMouse(p, QRectF(14, 14, 40, 72), true);
      DrawText(p, QRectF(54, 30, 40, 50), QStringLiteral("2"));
      return;
    case kImageMinimize:
      p.setPen(Qt::NoPen);
      p.setBrush(kInk);
      p.drawRect(QRectF(18, 70, 64, 12));
      return;
    case kImageMoveLeftRight:
      DrawDoubleArrow(p, QPointF(10, 50), QPointF(90, 50));
      return;
    case kImageMoveUpDown:
      DrawDoubleArrow(p, QPointF(50, 10), QPointF(50, 90));
      return;
    case kImagePlay:
      DrawBackdrop(p, Backdrop::kArmed);
      p.setPen(Qt::NoPen);
      p.setBrush(kInk);
      p.drawPolygon(QPolygonF({QPointF(32, 20), QPointF(80, 50), QPointF(32, 80)}));
      return;
    case kImagePause:
      DrawBackdrop(p, Backdrop::kIdle);
      p.setPen(Qt::NoPen);
      p.setBrush(kInk);
      p.drawRect(QRectF(28, 20, 15, 60));
      p.drawRect(QRectF(57, 20, 15, 60));
      return;
    case kImageRightClickIdle:
    case kImageRightClickArmed:
      DrawBackdrop(p, index == kImageRightClickArmed ? Backdrop::kArmed : Backdrop::kIdle);
      DrawMouse(p, QRectF(30, 14, 40, 72), false);
      return;
    case kImageRightDragClickIdle:
    case kImageRightDragClickArmed:
    case kImageRightDragClickStarted:
      DrawBackdrop(p, index == kImageRightDragClickIdle    ? Backdrop::kIdle
                      : index == kImageRightDragClickArmed ? Backdrop::kArmed
                                                           : Backdrop::kMidway);
      DrawDragTool(p, false, true);
      return;
    case kImageSettings:
      DrawGear(p);
      return;
    case kImageCalibrationUpdate:
      p.setPen(QPen(kInk, 5));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(50, 50), 32, 32);
      p.drawEllipse(QPointF(50, 50), 14, 14);
      p.drawLine(QPointF(50, 8), QPointF(50, 92));
      p.drawLine(QPointF(8, 50), QPointF(92, 50));
      return;
    case kImageZoomIdle:
    case kImageZoomArmed:
      DrawBackdrop(p, index == kImageZoomArmed ? Backdrop::kArmed : Backdrop::kIdle);
      DrawMagnifier(p, QPointF(42, 42), 24);
      return;
    case kImageZoomLockOff:
    case kImageZoomLockOn:
      DrawBackdrop(p, index == kImageZoomLockOn ? Backdrop::kOn : Backdrop::kIdle);
      DrawMagnifier(p, QPointF(36, 36), 20);
      DrawLock(p, QRectF(58, 62, 30, 24), index == kImageZoomLockOn);
      return;
    default:
      return;
  }
}

// Returns the position of sizePix in kEyeToolIconSizes, or -1 when that size is not listed.
int SizeSlot(int sizePix) {
  const auto found = std::find(kEyeToolIconSizes.begin(), kEyeToolIconSizes.end(), sizePix);
  return found == kEyeToolIconSizes.end() ? -1
                                          : static_cast<int>(found - kEyeToolIconSizes.begin());
}

}  // namespace

int EyeToolIconResourceId(int imageIndex, int sizePix) {
  const int slot = SizeSlot(sizePix);
  // Returns -1 for an unlisted size or an index outside 0 to kEyeToolImageCount - 1.
  if (slot < 0 || imageIndex < 0 || imageIndex >= kEyeToolImageCount) return -1;
  return kResourceBase[static_cast<std::size_t>(slot)] +
         kResourceOffset[static_cast<std::size_t>(imageIndex)];
}

int EyeToolIconSizeFor(int clientWidthPix, int clientHeightPix) {
  // Targets 80% of the smaller client side, e.g. 40 x 50 gives 32. The first listed size other
  // than 16 that fits is chosen, and 16 comes back only when no other size fits.
  const int s = static_cast<int>(0.8 * std::min(clientWidthPix, clientHeightPix));
  for (int size : kEyeToolIconSizes) {
    if (size != 16 && size <= s) return size;
  }
  return 16;
}

QPixmap DrawEyeToolIcon(int imageIndex, int sizePix) {
  if (imageIndex < 0 || imageIndex >= kEyeToolImageCount || sizePix <= 0) return {};
  QPixmap pixmap(sizePix, sizePix);
  // A transparent fill lets everything outside the drawn shapes, such as the backdrop's rounded
  // corners, show through.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Scales the 100 x 100 drawing frame to the pixmap; e.g. at size 32 the scale is 0.32, so the
  // 92-unit backdrop becomes about 29.4 pixels.
  painter.scale(sizePix / 100.0, sizePix / 100.0);
  DrawImage(painter, imageIndex);
  return pixmap;
}

QCursor HelpTextCursor() {
  constexpr int kSizePix = 32;
  QPixmap pixmap(kSizePix, kSizePix);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  painter.drawRect(1, 1, 20, 26);
  for (int line = 0; line < 5; ++line) {
    const int y = 6 + line * 4;
    painter.drawLine(5, y, line == 4 ? 12 : 17, y);
  }
  // The painter is ended before the pixmap becomes the cursor; the hotspot (1, 1) is the page's
  // top-left corner.
  painter.end();
  return QCursor(pixmap, 1, 1);
}

EyeToolIcons::EyeToolIcons() {
  for (int size : kEyeToolIconSizes) {
    for (int index = 0; index < kEyeToolImageCount; ++index) {
      // The listed offsets 0 to 30 each appear once and the bases lie 31 apart, so no two size and
      // index pairs share a map key.
      byResourceId_[EyeToolIconResourceId(index, size)] = QIcon(DrawEyeToolIcon(index, size));
    }
  }
}

QIcon EyeToolIcons::Icon(int imageIndex, int sizePix) const {
  const auto found = byResourceId_.find(EyeToolIconResourceId(imageIndex, sizePix));
  // Invalid input gives id -1, which the constructor never stores, so it yields an empty QIcon.
  return found == byResourceId_.end() ? QIcon() : found->second;
}

}  // namespace vistrel
