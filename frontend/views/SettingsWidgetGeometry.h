// The layout of a setting editor as pure functions of its size and how far it is open, and the
// motion of its option wheel: the rectangles it draws and hit-tests, the five rows of the wheel,
// the spin speed the gaze gives at a height, the spin and settle steps and the arrow steps.
//
// Geometry: every product with a fraction is truncated toward zero; right and bottom are
// inclusive (QRect's). The wheel's offset is in fractions of the wheel's height, a row being 0.2,
// and stays within -0.1 .. 0.1; the index it carries never leaves the option list.
//
// Any thread.
#pragma once

#include <QRect>
#include <QSize>
#include <array>

namespace ravix {

struct SettingsWidgetLayout {
  QRect dialArea;      // A: the tile's square
  QRect icon;          // I: the setting's icon, shrinking to above A's top-left as it opens
  QRect wheel;         // Wh: the option wheel (with the arrow column when arrows are off)
  QRect arrowColumn;   // C: empty (right one left of left) when arrows are off
  QRect doubleUp;      // -5
  QRect up;            // -1
  QRect down;          // +1
  QRect doubleDown;    // +5
  QRect buttonColumn;  // B
  QRect apply;
  QRect cancel;
  QRect controls;  // E: the arrow and button columns together
};

// The layout of an editor of `size` (left and top 0) open by `progress` (0 closed .. 1 open).
SettingsWidgetLayout settingsWidgetLayout(QSize size, double progress, bool showArrows);

// The five rows of the wheel at `spinOffset`: row k from wheel.y + trunc(wheel.height x
// (offset + 0.2 k)), wheel.height / 5 high; rows 0 and 4 clipped to the wheel.
std::array<QRect, 5> wheelRows(const QRect& wheel, double spinOffset);

// The wheel's position: the option in the middle row and the offset between rows.
struct WheelPosition {
  int index = 0;
  double offset = 0.0;
};

// Spins by `delta` (below 0 toward later options, 0 or above toward earlier ones) within a list
// of `optionCount` options: the offset moves and, past half a row, the next option comes to the
// middle (one option a call at most). At the last option the offset stops below 0, at the first
// above 0, however large the delta; no options, or a delta that is not a number, moves nothing.
// Returns whether anything moved.
bool spinWheel(WheelPosition& position, double delta, int optionCount);

// Moves the offset by `step` toward 0 without passing it; a step of 0 or less moves nothing.
// Returns whether the offset was not 0.
bool settleWheel(WheelPosition& position, double step);

// `index` moved by `steps` and clamped to the list; an empty list gives 0.
int steppedIndex(int index, int steps, int optionCount);

// The spin speed the gaze at height `y` gives over the dial area `dialArea` with the greatest
// speed `spinSpeed`: `spinSpeed` at the dial area's top falling to 0 at the edge of the middle
// band (23 % of its height), 0 across the band, and down to -`spinSpeed` at its bottom.
double gazeSpinSpeed(int y, const QRect& dialArea, double spinSpeed);

// The spin delta of one gaze sample `elapsedMs` after the previous one: an interval above
// 100 ms counts as 30 ms, then it is kept within 5 .. 100 ms; delta = interval / 30 x speed.
double gazeSpinDelta(qint64 elapsedMs, double speed);

// The title's and the options' point size at `progress` with the height bonus: trunc(bonus + 8
// + (8 + bonus) x progress).
int editorFontPointSize(int heightBonus, double progress);

// The height bonus of an editor `height` pixels high: trunc((c - 140) x 6 / 80) with c the
// height kept within 140 .. 220; 0 to 6 points.
int heightBonusFor(int height);

}  // namespace ravix
