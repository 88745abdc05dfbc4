// Drawing a hot spot's shape.
#include "HotSpotPainting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "HotSpotGeometry.h"

namespace ravix {
namespace {

// Returns a copy with alpha clamped into 0..1, so an opacity above 1 or below 0 still gives a
// valid alpha; for example 1.3 gives full alpha.
QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(qBound(0.0, alpha, 1.0)));
  return color;
}

// The flat side lies on the screen edge line; the arc bulges into the screen. The brush is
// brightest at the middle of the flat side and fades out within half the hot spot's length.
void paintRounded(QPainter& painter, const HotSpotLook& look) {
  const QRectF r(look.rect);
  const bool leftOrRight = look.edge == kLeftEdge || look.edge == kRightEdge;
  const double depth = leftOrRight ? r.width() : r.height();
  const double length = leftOrRight ? r.height() : r.width();
  // The part of the depth across the edge that lies on the screen; with depth 90 and fraction 2/3
  // it is 60, so on the left edge the edge line lies at x = 90 - 60 = 30.
  const double onDepth = look.onScreenFraction * depth;
  QRectF box;
  QPointF start;
  QPointF focal;
  QPointF centre;
  double startAngle = 0.0;
  double sweep = 0.0;
  switch (look.edge) {
    case kLeftEdge: {
      const double edgeX = r.right() - onDepth;
      // The box is twice onDepth wide and centred on the edge line, so the half arc reaches
      // exactly onDepth into the screen and spans the whole length.
      box = QRectF(edgeX - onDepth, r.top(), 2 * onDepth, r.height());
      start = QPointF(edgeX, r.top());
      focal = QPointF(edgeX, r.center().y());
      centre = QPointF(r.right() - length / 2, r.center().y());
      // Qt angles turn counterclockwise from three o'clock: starting at the top (90) and sweeping
      // -180 passes through the right side, so the arc bulges into the screen.
      startAngle = 90;
      sweep = -180;
      break;
    }
    case kRightEdge: {
      const double edgeX = r.left() + onDepth;
      box = QRectF(edgeX - onDepth, r.top(), 2 * onDepth, r.height());
      start = QPointF(edgeX, r.top());
      focal = QPointF(edgeX, r.center().y());
      centre = QPointF(r.left() + length / 2, r.center().y());
      startAngle = 90;
      sweep = 180;
      break;
    }
    case kTopEdge: {
      const double edgeY = r.bottom() - onDepth;
      box = QRectF(r.left(), edgeY - onDepth, r.width(), 2 * onDepth);
      start = QPointF(r.left(), edgeY);
      focal = QPointF(r.center().x(), edgeY);
      centre = QPointF(r.center().x(), r.bottom() - length / 2);
      startAngle = 180;
      sweep = 180;
      break;
    }
    case kBottomEdge: {
      const double edgeY = r.top() + onDepth;
      box = QRectF(r.left(), edgeY - onDepth, r.width(), 2 * onDepth);
      start = QPointF(r.left(), edgeY);
      focal = QPointF(r.center().x(), edgeY);
      centre = QPointF(r.center().x(), r.top() + length / 2);
      startAngle = 180;
      sweep = -180;
      break;
    }
    // Any other edge value draws nothing.
    default:
      return;
  }
  QPainterPath path;
  path.moveTo(start);
  path.arcTo(box, startAngle, sweep);
  // Closing the path draws the flat side along the edge line back to the start.
  path.closeSubpath();
  // Alpha falls from look.opacity at the focal point, mid flat side, to zero at radius length/2
  // around the centre, so the ends of the flat side fade out.
  QRadialGradient gradient(centre, length / 2, focal);
  gradient.setColorAt(0, withAlpha(look.color, look.opacity));
  gradient.setColorAt(1, withAlpha(look.color, 0));
  painter.setBrush(gradient);
  painter.drawPath(path);
}

// The whole rectangle, brightest at the middle of its length.
void paintPlain(QPainter& painter, const HotSpotLook& look) {
  const QRectF r(look.rect);
  const bool leftOrRight = look.edge == kLeftEdge || look.edge == kRightEdge;
  QLinearGradient gradient =
      leftOrRight ? QLinearGradient(r.center().x(), r.top(), r.center().x(), r.bottom())
                  : QLinearGradient(r.left(), r.center().y(), r.right(), r.center().y());
  // The ends get a quarter of the opacity; for opacity 0.8 that is 0.2 at each end and 0.8
  // mid-length.
  gradient.setColorAt(0, withAlpha(look.color, look.opacity * 0.25));
  gradient.setColorAt(0.5, withAlpha(look.color, look.opacity));
  gradient.setColorAt(1, withAlpha(look.color, look.opacity * 0.25));
  painter.fillRect(r, gradient);
}

}  // namespace

void paintHotSpot(QPainter& painter, const HotSpotLook& look) {
  painter.save();
  // The caller's painter state comes back at restore(); painter opacity is reset so alpha comes
  // only from look.opacity.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setOpacity(1.0);
  if (look.rounded) {
    paintRounded(painter, look);
  } else {
    paintPlain(painter, look);
  }
  painter.restore();
}

OpaqueHotSpot opaqueHotSpot(const HotSpotLook& look, const QColor& backdrop) {
  OpaqueHotSpot opaque;
  // An empty rectangle gives a null picture and an empty shape.
  if (look.rect.isEmpty()) return opaque;
  HotSpotLook local = look;
  // Painted at the origin into an image of the rectangle's size; the shape is moved back by
  // look.rect.topLeft() below.
  local.rect = QRect(QPoint(0, 0), look.rect.size());
  QImage translucent(local.rect.size(), QImage::Format_ARGB32_Premultiplied);
  // Pixels the look leaves unpainted keep alpha 0.
  translucent.fill(Qt::transparent);
  {
    QPainter painter(&translucent);
    paintHotSpot(painter, local);
  }
  const OpaqueForm form =
      opaqueForm(translucent, backdrop.isValid() ? backdrop : QColor(Qt::lightGray));
  opaque.picture = form.picture;
  opaque.shape = form.shape.translated(look.rect.topLeft());
  return opaque;
}

}  // namespace ravix
