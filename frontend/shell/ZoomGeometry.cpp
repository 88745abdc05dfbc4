// The zoom click's origin and zoom rectangles (see ZoomGeometry.h).
#include "ZoomGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ravix {
namespace {

// The magnified area's half size, as a share of the clicked screen's width and height.
constexpr double kOriginHalfShare = 0.075;
// A picture on another screen takes this share of it, and starts this share in from its edge.
constexpr double kTargetShare = 0.75;
constexpr double kTargetInset = 0.125;

int trunc(double value) { return static_cast<int>(value); }

// The origin rectangle: 15 % of the screen, centred on the point, moved back onto the screen
// where it would leave it.
QRect originRect(QPoint centre, const QRect& screen) {
  const double a = kOriginHalfShare * screen.width();
  const double b = kOriginHalfShare * screen.height();
  const int width = trunc(2 * a);
  const int height = trunc(2 * b);
  const int left0 = trunc(centre.x() - a);
  const int top0 = trunc(centre.y() - b);
  int left = std::max(left0, screen.left());
  int top = std::max(top0, screen.top());
  if (left0 + width - 1 > screen.right()) left = trunc(screen.left() + screen.width() - 2 * a);
  if (top0 + height - 1 > screen.bottom()) top = trunc(screen.top() + screen.height() - 2 * b);
  return QRect(left, top, width, height);
}

// The picture on another screen: 75 % of it in the axis that limits it, with the clicked
// screen's aspect ratio, centred. A portrait screen's picture is limited by the target's height,
// a landscape one's by its width, unless the other axis would then not fit.
QRect onOtherScreen(const QRect& click, const QRect& target) {
  const int fullWidth = trunc(kTargetShare * target.width());
  const int fullHeight = trunc(kTargetShare * target.height());
  bool byHeight = click.width() < click.height();
  const auto widthFor = [&](int height) {
    return trunc(double(height) * click.width() / click.height());
  };
  const auto heightFor = [&](int width) {
    return trunc(double(width) * click.height() / click.width());
  };
  if (byHeight ? widthFor(fullHeight) > fullWidth : heightFor(fullWidth) > fullHeight) {
    byHeight = !byHeight;
  }
  if (byHeight) {
    const int width = widthFor(fullHeight);
    return QRect(trunc(target.left() + (target.width() - width) * 0.5),
                 trunc(target.top() + kTargetInset * target.height()), width, fullHeight);
  }
  const int height = heightFor(fullWidth);
  return QRect(trunc(target.left() + kTargetInset * target.width()),
               trunc(target.top() + (target.height() - height) * 0.5), fullWidth, height);
}

// The picture beside the origin on its own screen, or above or below it when that gives a
// taller picture.
QRect besideOrigin(const QRect& origin, const QRect& click, const QRect& target) {
  const int l = origin.left();
  const int t = origin.top();
  const int r = origin.right();
  const int b = origin.bottom();
  const int spaceLeft = l - target.left();
  const int spaceRight = target.left() + target.width() - r;
  int left = 0;
  int width = 0;
  if (spaceLeft > spaceRight) {
    left = target.left() + kZoomMarginPix;
    width = spaceLeft - 2 * kZoomMarginPix;
  } else {
    left = r + kZoomMarginPix;
    width = click.left() + click.width() - 2 * kZoomMarginPix - r;
  }
  int height = trunc(double(width) * click.height() / click.width());
  int top = (t + b) / 2 - height / 2;
  if (top < click.top() + kZoomMarginPix) top = click.top() + kZoomMarginPix;
  if (top > click.top() + click.height() - kZoomMarginPix - height) {
    top = click.top() + click.height() - kZoomMarginPix - height;
  }

  const int spaceTop = t - target.top();
  const int spaceBottom = target.top() + target.height() - b;
  const bool above = spaceTop > spaceBottom;
  const int tallHeight = (above ? spaceTop : spaceBottom) - 2 * kZoomMarginPix;
  if (tallHeight > height) {
    top = above ? target.top() + kZoomMarginPix : b + kZoomMarginPix;
    height = tallHeight;
    width = trunc(double(tallHeight) * click.width() / click.height());
    left = (l + r) / 2 - width / 2;
    if (left < click.left() + kZoomMarginPix) left = click.left() + kZoomMarginPix;
    if (left > click.left() + click.width() - kZoomMarginPix - width) {
      left = click.left() + click.width() - kZoomMarginPix - width;
    }
  }
  if (width <= 0 || height <= 0) return QRect();
  return QRect(left, top, width, height);
}

// Squared distance from a point to the nearest pixel of a rectangle.
double distanceSquared(const QRect& rect, QPoint point) {
  const double dx = std::max({rect.left() - point.x(), 0, point.x() - rect.right()});
  const double dy = std::max({rect.top() - point.y(), 0, point.y() - rect.bottom()});
  return dx * dx + dy * dy;
}

}  // namespace

int screenIndexForPoint(const QList<QRect>& screens, QPoint point) {
  int nearest = -1;
  double nearestDistance = std::numeric_limits<double>::infinity();
  for (int i = 0; i < screens.size(); ++i) {
    if (screens[i].contains(point)) return i;
    const double distance = distanceSquared(screens[i], point);
    if (distance < nearestDistance) {
      nearest = i;
      nearestDistance = distance;
    }
  }
  return nearest;
}

ZoomPlacement zoomPlacement(QPoint centre, const QRect& clickScreen, const QRect& targetScreen) {
  ZoomPlacement placement;
  if (clickScreen.isEmpty() || targetScreen.isEmpty()) return placement;
  placement.origin = originRect(centre, clickScreen);
  placement.zoom = clickScreen == targetScreen
                       ? besideOrigin(placement.origin, clickScreen, targetScreen)
                       : onOtherScreen(clickScreen, targetScreen);
  return placement;
}

}  // namespace ravix
