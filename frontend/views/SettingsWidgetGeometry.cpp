// The layout of a setting editor and the motion of its option wheel.
#include "SettingsWidgetGeometry.h"

#include <algorithm>
#include <cmath>

namespace ravix {
namespace {

// Derives every rectangle of the setting editor from its size and opening progress, and moves the
// option wheel in fractions of the wheel's height. No state is kept between calls:
// settingsWidgetLayout places the dial area, icon, wheel, arrow and button columns, wheelRows
// places the five rows inside the wheel, and spinWheel and settleWheel change a WheelPosition that
// the caller copies in and writes back. The gaze helpers turn a pointer height and a sample
// interval into a spin delta.
constexpr double kDialShare = 0.8;
constexpr double kIconScale = 0.7;
constexpr double kIconMargin = (1.0 - kIconScale) / 2.0;
constexpr double kRowShare = 0.2;
constexpr double kOffsetLimit = 0.1;
constexpr double kMiddleBandShare = 0.23;
constexpr double kSpinTimeBaseMs = 30.0;

// Truncates toward zero, not down: the open icon's x offset of -7.2 becomes -7.
int trunc(double value) { return static_cast<int>(value); }

}  // namespace

SettingsWidgetLayout settingsWidgetLayout(QSize size, double progress, bool showArrows) {
  const int w = size.width();
  const int h = size.height();
  const double p = progress;
  const double s = 1.0 - kDialShare * p;
  SettingsWidgetLayout layout;

  const int side = trunc(kDialShare * h);
  QRect& a = layout.dialArea;
  a = QRect(trunc((w - kDialShare * h) * 0.5), trunc(0.2 * h), side, side);
  // For 300 x 200 the dial is (70, 40, 160, 160); closed, the icon is inset 15 % on each side at
  // (94, 64, 112, 112); open, x = 70 + trunc(-0.3 x 0.15 x 160) = 63, y = trunc(0.15 x 0.2 x 160)
  // = 4, side 22.
  layout.icon = QRect(a.x() + trunc((1.0 - 1.3 * p) * kIconMargin * a.width()),
                      trunc((1.0 - p) * a.y()) + trunc(kIconMargin * s * a.height()),
                      trunc(kIconScale * s * a.width()), trunc(kIconScale * s * a.height()));

  QRect& wheel = layout.wheel;
  wheel = QRect(trunc(0.025 * w), a.y() + trunc(0.035 * a.height()), trunc(0.5 * w),
                trunc(0.93 * a.height()));
  QRect& c = layout.arrowColumn;
  // The column starts on the wheel's inclusive right edge, so the two share a pixel column: the
  // wheel covers x 7 .. 156 and the arrows start at 156.
  c = QRect(wheel.right(), wheel.y(), trunc(0.2 * w), wheel.height());
  const int quarter = trunc(0.25 * c.height());
  layout.doubleUp = QRect(c.x(), c.y(), c.width(), quarter);
  layout.up = QRect(c.x(), c.y() + quarter, c.width(), quarter);
  layout.down = QRect(c.x(), c.y() + trunc(0.5 * c.height()), c.width(), quarter);
  layout.doubleDown = QRect(c.x(), c.y() + trunc(0.75 * c.height()), c.width(), quarter);

  QRect& b = layout.buttonColumn;
  b = QRect(c.right(), wheel.y(), trunc(0.25 * w), wheel.height());
  layout.apply = QRect(b.x(), b.y() + trunc(0.15 * b.height()), b.width(), trunc(0.3 * b.height()));
  layout.cancel = QRect(b.x(), b.y() + trunc(0.5 * b.height()), b.width(), trunc(0.3 * b.height()));
  layout.controls = QRect(QPoint(c.x(), c.y()), QPoint(b.right() - 1, c.bottom()));

  if (!showArrows) {
    wheel = wheel.united(c);
    c = QRect(c.x(), c.y(), 0, c.height());
  }
  return layout;
}

std::array<QRect, 5> wheelRows(const QRect& wheel, double spinOffset) {
  std::array<QRect, 5> rows;
  // Rows are a fifth high by integer division, 29 for 148, but start at truncated shares of the
  // whole height: 0, 29, 59, 88 and 118 below the wheel's top at offset 0.
  const int rowHeight = wheel.height() / 5;
  for (int k = 0; k < 5; ++k) {
    rows[k] = QRect(wheel.x(), wheel.y() + trunc(wheel.height() * (spinOffset + kRowShare * k)),
                    wheel.width(), rowHeight);
  }
  // At offset 0.1 row 4 starts at 178 in a wheel ending at 192 and keeps 15 pixels.
  rows[0] = rows[0].intersected(wheel);
  rows[4] = rows[4].intersected(wheel);
  return rows;
}

bool spinWheel(WheelPosition& position, double delta, int optionCount) {
  if (optionCount <= 0 || !std::isfinite(delta)) return false;
  const int last = optionCount - 1;
  // An index outside the list is pulled into it first, so 9 among three options spins from 2.
  position.index = std::clamp(position.index, 0, last);
  if (delta < 0) {
    if (position.index == last && position.offset < 0) return false;
    position.offset += delta;
    // Past half a row the next option comes to the middle with the offset flipped: -0.08 - 0.05
    // gives index + 1 at +0.1. At the last option the offset is held at -0.1 instead.
    if (position.offset <= -kOffsetLimit) {
      if (position.index < last) {
        position.offset = kOffsetLimit;
        ++position.index;
      } else {
        position.offset = -kOffsetLimit;
      }
    }
    return true;
  }
  // A delta of 0 lands here and returns true unless the first option is already above 0.
  if (position.index == 0 && position.offset > 0) return false;
  position.offset += delta;
  if (position.offset >= kOffsetLimit) {
    if (position.index > 0) {
      position.offset = -kOffsetLimit;
      --position.index;
    } else {
      position.offset = kOffsetLimit;
    }
  }
  return true;
}

bool settleWheel(WheelPosition& position, double step) {
  if (position.offset == 0.0) return false;
  // !(step > 0) also catches NaN; true still reports that the offset was not 0.
  if (!(step > 0.0)) return true;
  if (position.offset > 0) {
    position.offset = std::max(0.0, position.offset - step);
  } else {
    position.offset = std::min(0.0, position.offset + step);
  }
  return true;
}

int steppedIndex(int index, int steps, int optionCount) {
  if (optionCount <= 0) return 0;
  const long long moved = static_cast<long long>(index) + steps;
  return static_cast<int>(std::clamp<long long>(moved, 0, optionCount - 1));
}

double gazeSpinSpeed(int y, const QRect& dialArea, double spinSpeed) {
  const int top = dialArea.y();
  const int mid = top + dialArea.height() / 2;
  const double halfBand = kMiddleBandShare * dialArea.height() * 0.5;
  if (y < mid) {
    const double edge = mid - halfBand;
    if (edge <= top) return 0.0;
    const double clampedY = std::clamp<double>(y, top, edge);
    // For (70, 40, 160, 160) the band edges are 120 - 18.4 and 120 + 18.4; y = 56 gives spinSpeed
    // x (1 - 16 / 61.6), and any y inside the band clamps to an edge and gives 0.
    return spinSpeed * (1.0 - (clampedY - top) / (edge - top));
  }
  const double edge = mid + halfBand;
  const double bottom = top + dialArea.height();
  if (bottom <= edge) return 0.0;
  const double clampedY = std::clamp<double>(y, edge, bottom);
  return -spinSpeed * (clampedY - edge) / (bottom - edge);
}

double gazeSpinDelta(qint64 elapsedMs, double speed) {
  // Zero or negative intervals rise to 5 ms, so the delta is at least speed / 6.
  double interval = elapsedMs > 100 ? kSpinTimeBaseMs : static_cast<double>(elapsedMs);
  interval = std::clamp(interval, 5.0, 100.0);
  return interval / kSpinTimeBaseMs * speed;
}

int editorFontPointSize(int heightBonus, double progress) {
  return trunc(heightBonus + 8 + (8 + heightBonus) * progress);
}

int heightBonusFor(int height) {
  const int c = std::clamp(height, 140, 220);
  // Height 200 gives 60 x 6 / 80.0 = 4.5, truncated to 4.
  return trunc((c - 140) * 6 / 80.0);
}

}  // namespace ravix
