// Placement and activation rules of the hot spots.
#include "HotSpotGeometry.h"

#include <algorithm>
#include <cmath>

namespace ravix {
namespace {

// Far beyond any screen, and small enough that a rectangle's arithmetic on it never overflows.
constexpr double kFarthestPix = 1 << 24;

// Truncated towards zero and held within +-kFarthestPix; NaN gives 0. The layout reader refuses
// fractions outside 0 to 1, so this only guards against what a caller passes directly.
int truncated(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(value, -kFarthestPix, kFarthestPix));
}

}  // namespace

std::optional<HotSpotPlacement> placeHotSpot(const QRect& reference, const HotSpotShape& shape) {
  const double x = reference.left();
  const double y = reference.top();
  const double w = reference.width();
  const double h = reference.height();
  const double depthFraction = shape.onScreenPercent + shape.offScreenPercent;
  QRect geometry;
  double onScreenPix = 0.0;
  switch (shape.edge) {
    case kLeftEdge:
      geometry =
          QRect(truncated(x - shape.offScreenPercent * w), truncated(y + shape.posPercent * h),
                truncated(depthFraction * w), truncated(shape.edgePercent * h));
      onScreenPix = shape.onScreenPercent * w;
      break;
    case kRightEdge:
      geometry =
          QRect(truncated(x + w - shape.onScreenPercent * w), truncated(y + shape.posPercent * h),
                truncated(depthFraction * w), truncated(shape.edgePercent * h));
      onScreenPix = shape.onScreenPercent * w;
      break;
    case kTopEdge:
      geometry =
          QRect(truncated(x + shape.posPercent * w), truncated(y - shape.offScreenPercent * h),
                truncated(shape.edgePercent * w), truncated(depthFraction * h));
      onScreenPix = shape.onScreenPercent * h;
      break;
    case kBottomEdge:
      geometry =
          QRect(truncated(x + shape.posPercent * w), truncated(y + h - shape.onScreenPercent * h),
                truncated(shape.edgePercent * w), truncated(depthFraction * h));
      onScreenPix = shape.onScreenPercent * h;
      break;
    default:
      return std::nullopt;
  }
  const bool acrossIsWidth = shape.edge == kLeftEdge || shape.edge == kRightEdge;
  const int depthPix = acrossIsWidth ? geometry.width() : geometry.height();
  HotSpotPlacement placement;
  placement.geometry = geometry;
  if (depthPix > 0) placement.onScreenFraction = onScreenPix / depthPix;
  return placement;
}

QRect activationRect(const QRect& screen, int activationOffsetPix) {
  return screen.adjusted(-activationOffsetPix, -activationOffsetPix, activationOffsetPix,
                         activationOffsetPix);
}

HotSpotZone hotSpotZone(QPoint pos, const QRect& geometry, const QRect& activation) {
  if (!geometry.contains(pos)) return HotSpotZone::Outside;
  // An offset so far negative that the rectangle turned inside out leaves no position inside
  // it: every point of the screen lies within that many pixels of an edge.
  if (activation.isEmpty() || !activation.contains(pos)) return HotSpotZone::BeyondEdge;
  return HotSpotZone::OnScreen;
}

QRect hotSpotOutsideRect(const QRect& geometry, const QRect& activation, int edge) {
  // QRect's right and bottom are the last pixels inside: the outside part ends on the pixel just
  // beyond the activation rectangle, so it holds exactly the positions that open the hot spot.
  QRect outside = geometry;
  switch (edge) {
    case kLeftEdge:
      outside.setRight(activation.left() - 1);
      break;
    case kRightEdge:
      outside.setLeft(activation.right() + 1);
      break;
    case kTopEdge:
      outside.setBottom(activation.top() - 1);
      break;
    case kBottomEdge:
      outside.setTop(activation.bottom() + 1);
      break;
    default:
      break;
  }
  return outside;
}

}  // namespace ravix
