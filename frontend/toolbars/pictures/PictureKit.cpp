// The toolbar pictures' drawing vocabulary (PictureKit.h).
#include "PictureKit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace pictures {

QImage render(int side, const Drawing& drawing) {
  // The image starts fully transparent, so anything a drawing leaves unpainted stays see-through.
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Every drawing works in a 100-by-100 square: the painter is scaled by side / 100, so in a
  // 32-pixel picture the centre (50, 50) lands on pixel (16, 16).
  painter.scale(side / 100.0, side / 100.0);
  drawing(painter);
  return image;
}

QPen pen(const QColor& colour, double width) {
  // Round caps and joins, so line ends and corners stay soft at every width.
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void outlinedBox(QPainter& painter, const QRectF& box, const QColor& fill, double radius,
                 double outline) {
  // The outline and the fill come from one rounded rectangle, and the painter keeps this pen and
  // brush afterwards for the caller's next shapes.
  painter.setPen(pen(kInk, outline));
  painter.setBrush(fill);
  painter.drawRoundedRect(box, radius, radius);
}

void turned(QPainter& painter, double degrees, const Drawing& drawing) {
  painter.save();
  // The rotation turns about the square's centre rather than its origin: move the centre to the
  // origin, rotate, move back. With y pointing down, positive degrees turn clockwise on screen,
  // and save and restore drop the transform afterwards.
  painter.translate(50, 50);
  painter.rotate(degrees);
  painter.translate(-50, -50);
  drawing(painter);
  painter.restore();
}

void mouse(QPainter& painter, const QRectF& body, int filled) {
  QPainterPath shape;
  // A corner radius of 45% of the width rounds the ends almost fully; the split at 42% of the
  // height divides the buttons from the palm.
  const double radius = body.width() * 0.45;
  shape.addRoundedRect(body, radius, radius);
  const double split = body.top() + body.height() * 0.42;
  painter.setPen(Qt::NoPen);
  painter.setBrush(kPaper);
  painter.drawPath(shape);
  // A button is filled by intersecting the body with a half rectangle above the split, so the fill
  // follows the rounded top corner; the pen is still NoPen here, so the fill has no edge.
  const auto fillButton = [&](const QRectF& half) {
    QPainterPath area;
    area.addRect(half);
    painter.setBrush(kAccent);
    painter.drawPath(shape.intersected(area));
  };
  // filled is a bit set, so kLeftButton and kRightButton can be filled together.
  if (filled & kLeftButton) {
    fillButton(QRectF(body.left(), body.top(), body.width() / 2, split - body.top()));
  }
  if (filled & kRightButton) {
    fillButton(QRectF(body.center().x(), body.top(), body.width() / 2, split - body.top()));
  }
  // The outline and the dividing lines go on last, over the fills, with a width of 9% of the
  // body's width.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(pen(kInk, body.width() * 0.09));
  painter.drawPath(shape);
  painter.drawLine(QPointF(body.left(), split), QPointF(body.right(), split));
  painter.drawLine(QPointF(body.center().x(), body.top()), QPointF(body.center().x(), split));
}

void arrowHead(QPainter& painter, QPointF tip, double angleDegrees, double size,
               const QColor& colour) {
  // Degrees count counter-clockwise from pointing right. back runs from the tip toward the tail
  // over size units, and side is perpendicular at 0.6 of size, so the base is 1.2 times size wide:
  // at angle 0 with size 10 and the tip at (50, 50), the base corners are (40, 44) and (40, 56).
  const double angle = qDegreesToRadians(angleDegrees);
  const QPointF back(-std::cos(angle) * size, std::sin(angle) * size);
  const QPointF side(std::sin(angle) * size * 0.6, std::cos(angle) * size * 0.6);
  // No pen, so the head has no outline, and the caller's pen is replaced.
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawPolygon(QPolygonF() << tip << tip + back + side << tip + back - side);
}

void arrow(QPainter& painter, QPointF from, QPointF to, const QColor& colour, double width) {
  const QPointF along = to - from;
  const double length = std::hypot(along.x(), along.y());
  // A zero-length arrow draws nothing, which also keeps the division for unit from dividing by
  // zero.
  if (length <= 0) return;
  // The head is 2.6 widths long but never more than 60% of the arrow: width 8 over 50 units gives
  // min(20.8, 30) = 20.8.
  const double head = std::min(width * 2.6, length * 0.6);
  const QPointF unit = along / length;
  painter.setPen(pen(colour, width));
  // The shaft stops 0.8 of a head before the tip, still inside the head, so its round cap does not
  // poke out past the point.
  painter.drawLine(from, to - unit * head * 0.8);
  // y is negated to turn the screen direction back into arrowHead's counter-clockwise degrees.
  const double angle = qRadiansToDegrees(std::atan2(-unit.y(), unit.x()));
  arrowHead(painter, to, angle, head, colour);
}

void window(QPainter& painter, const QRectF& frame, const QColor& bar) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(kPaper);
  painter.drawRoundedRect(frame, 4, 4);
  painter.setBrush(bar);
  // The title bar takes the top 22% of the frame in bar's colour; the outline drawn after covers
  // both edges.
  painter.drawRoundedRect(QRectF(frame.left(), frame.top(), frame.width(), frame.height() * 0.22),
                          4, 4);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(pen(kInk, 4));
  painter.drawRoundedRect(frame, 4, 4);
}

void text(QPainter& painter, const QRectF& box, const QString& label, double maxSize,
          const QColor& colour) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  double size = maxSize;
  // Set before the loop, so a maxSize of 6 or less is used as it is, because the loop never runs.
  font.setPixelSize(static_cast<int>(size));
  // Fit the widest line into the box, in steps.
  while (size > 6) {
    font.setPixelSize(static_cast<int>(size));
    const QRectF needed = QFontMetricsF(font).boundingRect(box, Qt::AlignCenter, label);
    if (needed.width() <= box.width() && needed.height() <= box.height()) break;
    size -= 1;
  }
  painter.setFont(font);
  // A plain colour as pen gives the text its colour.
  painter.setPen(colour);
  painter.drawText(box, Qt::AlignCenter, label);
}

void keyCap(QPainter& painter, const QRectF& key, const QString& label) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(kShade);
  // The kShade base shows below a lighter face inset 3 units at the sides and top and 14% of the
  // height at the bottom, so the key seems to have a thicker lower lip; the outline drawn last
  // covers both.
  painter.drawRoundedRect(key, 9, 9);
  painter.setBrush(kPaper);
  painter.drawRoundedRect(key.adjusted(3, 3, -3, -key.height() * 0.14), 7, 7);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(pen(kInk, 4));
  painter.drawRoundedRect(key, 9, 9);
  if (!label.isEmpty()) {
    // The label stays on the face, inset 7 at the sides, 5 at the top and 16% of the height at the
    // bottom, at no more than half the key's height: kWideKey gives a 74 by 38.68 box and a size
    // of at most 26.
    text(painter, key.adjusted(7, 5, -7, -key.height() * 0.16), label, key.height() * 0.5);
  }
}

void magnifier(QPainter& painter, QPointF lensCentre, double radius) {
  // The handle is drawn first, at 45 degrees from a point just outside the rim (about 1.06 radii
  // out), so the lens and its rim drawn next cover its rounded inner end.
  painter.setPen(pen(kInk, radius * 0.45));
  const QPointF handle = lensCentre + QPointF(radius * 0.75, radius * 0.75);
  painter.drawLine(handle, handle + QPointF(radius * 0.9, radius * 0.9));
  painter.setPen(pen(kInk, radius * 0.22));
  painter.setBrush(QColor(0xdc, 0xeb, 0xfb));
  painter.drawEllipse(lensCentre, radius, radius);
}

void padlock(QPainter& painter, const QRectF& box, bool open) {
  const QRectF body(box.left(), box.top() + box.height() * 0.42, box.width(), box.height() * 0.58);
  const double shackleWidth = box.width() * 0.62;
  // The shackle is 62% of the box's width; when open it moves right by 30% of the width, and its
  // right leg stops 70% of the shackle's width below its top instead of going down into the body.
  const QRectF shackle(box.center().x() - shackleWidth / 2 + (open ? box.width() * 0.3 : 0),
                       box.top(), shackleWidth, box.height() * 0.8);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(pen(kInk, box.width() * 0.13));
  QPainterPath arc;
  // The legs start 2 units inside the body's top, so the body drawn afterwards hides their ends.
  // arcTo from 180 with a sweep of -180 runs clockwise on screen, over the top from the left leg
  // to the right.
  arc.moveTo(shackle.left(), body.top() + 2);
  arc.lineTo(shackle.left(), shackle.top() + shackleWidth / 2);
  arc.arcTo(QRectF(shackle.left(), shackle.top(), shackleWidth, shackleWidth), 180, -180);
  arc.lineTo(shackle.right(), open ? shackle.top() + shackleWidth * 0.7 : body.top() + 2);
  painter.drawPath(arc);
  painter.setPen(pen(kInk, box.width() * 0.07));
  painter.setBrush(QColor(0xf2, 0xb1, 0x1d));
  painter.drawRoundedRect(body, box.width() * 0.1, box.width() * 0.1);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kInk);
  // The keyhole is a dot a little above the body's centre with a slot hanging down from the
  // centre.
  painter.drawEllipse(QPointF(body.center().x(), body.center().y() - body.height() * 0.08),
                      box.width() * 0.08, box.width() * 0.08);
  painter.drawRect(QRectF(body.center().x() - box.width() * 0.035, body.center().y(),
                          box.width() * 0.07, body.height() * 0.25));
}

void gear(QPainter& painter, QPointF centre, double radius) {
  QPolygonF teeth;
  const int count = 8;
  for (int i = 0; i < count * 4; ++i) {
    // 32 points, 11.25 degrees apart, make 8 teeth of four points each: two at full radius and two
    // at 78%. The half-step offset centres the first tooth on angle 0, with its points at -5.6 and
    // +5.6 degrees.
    const double angle = 2 * M_PI * (i - 0.5) / (count * 4);
    const double r = (i % 4 == 0 || i % 4 == 1) ? radius : radius * 0.78;
    teeth << centre + QPointF(std::cos(angle) * r, std::sin(angle) * r);
  }
  QPainterPath shape;
  shape.addPolygon(teeth);
  shape.closeSubpath();
  QPainterPath hole;
  hole.addEllipse(centre, radius * 0.32, radius * 0.32);
  painter.setPen(pen(kInk, radius * 0.1));
  painter.setBrush(kSteel);
  // The hole is subtracted from the path rather than painted over, so the background shows through
  // the gear's middle.
  painter.drawPath(shape.subtracted(hole));
}

void eye(QPainter& painter, const QRectF& box, bool closed) {
  QPainterPath upper;
  upper.moveTo(box.left(), box.center().y());
  // Quadratic lids meet at the box's left and right middles. With control points 45% of the height
  // beyond the box, each lid peaks halfway to its control: the top lid at top + 0.5 × (0.5h -
  // 0.45h - 0.5h)… that is, 0.025 of the height inside the top edge.
  upper.quadTo(box.center().x(), box.top() - box.height() * 0.45, box.right(), box.center().y());
  QPainterPath lower;
  lower.moveTo(box.left(), box.center().y());
  lower.quadTo(box.center().x(), box.bottom() + box.height() * 0.45, box.right(), box.center().y());
  if (closed) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen(kInk, box.height() * 0.12));
    painter.drawPath(lower);
    // Lashes below the closed lid.
    for (int i = -2; i <= 2; ++i) {
      const QPointF root(box.center().x() + i * box.width() * 0.17,
                         box.center().y() + box.height() * (0.42 - 0.05 * std::abs(i)));
      painter.drawLine(root, root + QPointF(i * box.width() * 0.04, box.height() * 0.22));
    }
    return;
  }
  QPainterPath shape = upper;
  // Joining the lower lid reversed gives one closed outline, left along the top to the right and
  // back along the bottom, so it can be filled.
  shape.connectPath(lower.toReversed());
  painter.setPen(pen(kInk, box.height() * 0.1));
  painter.setBrush(kPaper);
  painter.drawPath(shape);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kAccent);
  // The iris has a radius of 36% of the height and the pupil half that; a small white highlight
  // sits up and to the right.
  const double iris = box.height() * 0.36;
  painter.drawEllipse(box.center(), iris, iris);
  painter.setBrush(kInk);
  painter.drawEllipse(box.center(), iris * 0.5, iris * 0.5);
  painter.setBrush(Qt::white);
  painter.drawEllipse(box.center() + QPointF(iris * 0.3, -iris * 0.3), iris * 0.18, iris * 0.18);
}

void monitor(QPainter& painter, const QRectF& screen) {
  painter.setPen(pen(kInk, 4));
  painter.setBrush(kInk);
  const QPointF foot(screen.center().x(), screen.bottom());
  // The neck is 18% of the screen's height and the foot 40% of its width, both drawn before the
  // screen so its lower edge covers the top of the neck.
  painter.drawLine(foot, foot + QPointF(0, screen.height() * 0.18));
  painter.drawLine(foot + QPointF(-screen.width() * 0.2, screen.height() * 0.2),
                   foot + QPointF(screen.width() * 0.2, screen.height() * 0.2));
  painter.setBrush(QColor(0xdc, 0xeb, 0xfb));
  painter.drawRoundedRect(screen, 3, 3);
}

void page(QPainter& painter, const QRectF& sheet) {
  // The folded corner is 30% of the width; the outline cuts across it diagonally, and the polyline
  // adds the fold's inner edges.
  const double fold = sheet.width() * 0.3;
  QPolygonF outline;
  outline << sheet.topLeft() << QPointF(sheet.right() - fold, sheet.top())
          << QPointF(sheet.right(), sheet.top() + fold) << sheet.bottomRight()
          << sheet.bottomLeft();
  painter.setPen(pen(kInk, 4));
  painter.setBrush(kPaper);
  painter.drawPolygon(outline);
  painter.drawPolyline(QPolygonF() << QPointF(sheet.right() - fold, sheet.top())
                                   << QPointF(sheet.right() - fold, sheet.top() + fold)
                                   << QPointF(sheet.right(), sheet.top() + fold));
}

void clock(QPainter& painter, QPointF centre, double radius) {
  painter.setPen(pen(kInk, radius * 0.16));
  painter.setBrush(kPaper);
  painter.drawEllipse(centre, radius, radius);
  painter.setPen(pen(kAccent, radius * 0.14));
  // Hands from the centre: a long one toward twelve (62% of the radius) and a shorter one toward
  // three.
  painter.drawLine(centre, centre + QPointF(0, -radius * 0.62));
  painter.drawLine(centre, centre + QPointF(radius * 0.45, radius * 0.1));
}

void speaker(QPainter& painter, const QRectF& box) {
  QPolygonF shape;
  const double w = box.width();
  const double h = box.height();
  // The flat back takes the middle 36% of the height over the left 35% of the width, and the cone
  // flares to the full height at 80% of the width; the box's right fifth is left empty.
  shape << QPointF(box.left(), box.top() + h * 0.32)
        << QPointF(box.left() + w * 0.35, box.top() + h * 0.32)
        << QPointF(box.left() + w * 0.8, box.top()) << QPointF(box.left() + w * 0.8, box.bottom())
        << QPointF(box.left() + w * 0.35, box.top() + h * 0.68)
        << QPointF(box.left(), box.top() + h * 0.68);
  painter.setPen(pen(kInk, 4));
  painter.setBrush(kSteel);
  painter.drawPolygon(shape);
}

void keyboard(QPainter& painter, const QRectF& box) {
  outlinedBox(painter, box, kPaper, 6);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kInk);
  // Keys step in ninths of the width. Two rows of seven keys, the second shifted right by 0.3 of a
  // key, then a space bar 4.6 keys wide starting 2.2 keys in; the rows start at 0.9, 2.25 and 3.6
  // key heights.
  const double keyW = box.width() / 9;
  const double keyH = box.height() / 5.5;
  for (int row = 0; row < 3; ++row) {
    const int keys = row == 2 ? 1 : 7;
    for (int k = 0; k < keys; ++k) {
      const double left =
          row == 2 ? box.left() + keyW * 2.2 : box.left() + keyW * (1 + k) + (row ? keyW * 0.3 : 0);
      const double width = row == 2 ? keyW * 4.6 : keyW * 0.7;
      painter.drawRect(QRectF(left, box.top() + keyH * (0.9 + row * 1.35), width, keyH * 0.85));
    }
  }
}

void folder(QPainter& painter, const QRectF& box) {
  painter.setPen(pen(kInk, 4));
  painter.setBrush(QColor(0xf2, 0xb1, 0x1d));
  QPolygonF shape;
  shape << box.bottomLeft() << QPointF(box.left(), box.top())
        << QPointF(box.left() + box.width() * 0.38, box.top())
        << QPointF(box.left() + box.width() * 0.48, box.top() + box.height() * 0.16)
        << QPointF(box.right(), box.top() + box.height() * 0.16) << box.bottomRight();
  painter.drawPolygon(shape);
  painter.setBrush(QColor(0xf8, 0xcd, 0x5c));
  // The lighter front panel covers the lower 68% of the back and its tab.
  painter.drawRect(
      QRectF(box.left(), box.top() + box.height() * 0.32, box.width(), box.height() * 0.68));
}

void globe(QPainter& painter, QPointF centre, double radius) {
  painter.setPen(pen(kAccent, radius * 0.1));
  painter.setBrush(QColor(0xdc, 0xeb, 0xfb));
  painter.drawEllipse(centre, radius, radius);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(centre, radius * 0.45, radius);
  painter.drawLine(centre - QPointF(0, radius), centre + QPointF(0, radius));
  painter.drawLine(centre - QPointF(radius, 0), centre + QPointF(radius, 0));
  // The two parallels sit half a radius from the centre and reach 0.87 radii each way, about where
  // they meet the rim, since the square root of 1 - 0.25 is about 0.866.
  painter.drawLine(centre + QPointF(-radius * 0.87, -radius * 0.5),
                   centre + QPointF(radius * 0.87, -radius * 0.5));
  painter.drawLine(centre + QPointF(-radius * 0.87, radius * 0.5),
                   centre + QPointF(radius * 0.87, radius * 0.5));
}

void pointer(QPainter& painter, QPointF tip, double height) {
  // u is a tenth of height, and the tip is the first point, with the left edge running 8u straight
  // down; the fake cursor's height of 60 gives u = 6.
  const double u = height / 10;
  QPolygonF shape;
  shape << tip << tip + QPointF(0, 8 * u) << tip + QPointF(2 * u, 6.2 * u)
        << tip + QPointF(3.5 * u, 9.4 * u) << tip + QPointF(4.9 * u, 8.8 * u)
        << tip + QPointF(3.5 * u, 5.7 * u) << tip + QPointF(6 * u, 5.7 * u);
  painter.setPen(pen(kInk, u * 0.8));
  painter.setBrush(Qt::white);
  painter.drawPolygon(shape);
}

void playTriangle(QPainter& painter, const QRectF& box, const QColor& colour) {
  // A pen in the fill colour rounds the triangle's corners and makes it 3 units bigger than box.
  painter.setPen(pen(colour, 3));
  painter.setBrush(colour);
  painter.drawPolygon(QPolygonF() << box.topLeft() << QPointF(box.right(), box.center().y())
                                  << box.bottomLeft());
}

void pauseBars(QPainter& painter, const QRectF& box, const QColor& colour) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  // Each bar takes 36% of the width at either end, leaving a 28% gap between them.
  const double bar = box.width() * 0.36;
  painter.drawRoundedRect(QRectF(box.left(), box.top(), bar, box.height()), 3, 3);
  painter.drawRoundedRect(QRectF(box.right() - bar, box.top(), bar, box.height()), 3, 3);
}

void strike(QPainter& painter) {
  // A wide white band under a narrower kStop line keeps the stroke visible over any colour; it
  // crosses the whole square from the bottom left to the top right.
  painter.setPen(pen(Qt::white, 15));
  painter.drawLine(QPointF(14, 86), QPointF(86, 14));
  painter.setPen(pen(kStop, 9));
  painter.drawLine(QPointF(14, 86), QPointF(86, 14));
}

void turnArrow(QPainter& painter, QPointF centre, double radius, bool clockwise,
               const QColor& colour) {
  const QRectF circle(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(pen(colour, radius * 0.22));
  // From the top, round through 280 degrees; the head at the end.
  const double start = clockwise ? 100 : 80;
  const double span = clockwise ? -280 : 280;
  painter.drawArc(circle, static_cast<int>(start * 16), static_cast<int>(span * 16));
  const double end = qDegreesToRadians(start + span);
  const QPointF tip = centre + QPointF(std::cos(end) * radius, -std::sin(end) * radius);
  // The heading is square to the radius at the arc's end (450 or -270, straight up in both
  // directions), and the head's tip is pushed 0.35 of a radius beyond the end, so the head extends
  // the stroke.
  const double heading = start + span + (clockwise ? -90 : 90);
  arrowHead(painter,
            tip + QPointF(std::cos(qDegreesToRadians(heading)) * radius * 0.35,
                          -std::sin(qDegreesToRadians(heading)) * radius * 0.35),
            heading, radius * 0.7, colour);
}

void target(QPainter& painter, QPointF centre, double radius) {
  painter.setPen(pen(kStop, radius * 0.14));
  painter.setBrush(kPaper);
  painter.drawEllipse(centre, radius, radius);
  // The inner ring is filled with paper over the outer one, leaving two kStop circles and a kStop
  // dot at 18% of the radius.
  painter.drawEllipse(centre, radius * 0.55, radius * 0.55);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kStop);
  painter.drawEllipse(centre, radius * 0.18, radius * 0.18);
}

}  // namespace pictures
