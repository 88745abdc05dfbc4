// The pictures of the overlays: the magnifier's zoom cursor, and the gaze scrolling overlay's
// fake cursor and scroll arrows. Each overlay draws a stand-in of its own when its file is
// missing.
#include <QPainterPath>
#include <QPolygonF>

#include "PictureSets.h"

namespace pictures {
namespace {

// Cross-hairs around the picture's centre, the point the zoom click lands on: dark lines over a
// white edge, so they show on a light and a dark desktop alike.
void zoomCursor(QPainter& painter) {
  const auto stroke = [&](const QColor& colour, double width) {
    painter.setPen(pen(colour, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(50, 50), 36, 36);
    for (const QPointF direction : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
      painter.drawLine(QPointF(50, 50) + direction * 14, QPointF(50, 50) + direction * 46);
    }
  };
  stroke(Qt::white, 14);
  stroke(kStop, 6);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kStop);
  painter.drawEllipse(QPointF(50, 50), 5, 5);
}

// The scrolling overlay draws the fake cursor centred 2 pixels right and 4 down of the gaze;
// the pointer's tip stands that far up and left of the middle, so it points at the gaze itself.
constexpr int kFakeCursorSide = 48;
void fakeCursor(QPainter& painter) {
  const double unit = 100.0 / kFakeCursorSide;
  pointer(painter, QPointF(50 - 2 * unit, 50 - 4 * unit), 60);
}

// A broad arrow pointing up from the middle, turned by `quarterTurns` clockwise: the direction
// the overlay scrolls.
void scrollArrow(QPainter& painter, int quarterTurns) {
  turned(painter, 90.0 * quarterTurns, [](QPainter& p) {
    const QPolygonF shape = QPolygonF() << QPointF(50, 6) << QPointF(91, 50) << QPointF(66, 50)
                                        << QPointF(66, 94) << QPointF(34, 94) << QPointF(34, 50)
                                        << QPointF(9, 50);
    p.setPen(pen(Qt::white, 5));
    p.setBrush(kAccent);
    p.drawPolygon(shape);
  });
}

}  // namespace

void addOverlayPictures(Pictures& out) {
  // The magnifier scales its cursor with the zoom, from a picture of 32 pixels.
  out.push_back({QStringLiteral("ZoomCursor.png"), 32, zoomCursor});
  out.push_back({QStringLiteral("FakeCursor.png"), kFakeCursorSide, fakeCursor});
  const char* const arrows[] = {"scroll_arrow_up.png", "scroll_arrow_right.png",
                                "scroll_arrow_down.png", "scroll_arrow_left.png"};
  for (int turns = 0; turns < 4; ++turns) {
    out.push_back(
        {QString::fromLatin1(arrows[turns]), 64, [turns](QPainter& p) { scrollArrow(p, turns); }});
  }
}

}  // namespace pictures
