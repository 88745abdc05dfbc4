// Where the resize buttons put the active window: a region of the desktop chosen by an alignment
// (left half, top half, a centred two-thirds, full width or height), kept clear of the panel
// (taskbar). Rectangles are window frames in screen pixels with inclusive right and bottom
// edges (QRect's). Pure function; any thread.
#pragma once

#include <QRect>
#include <QString>
#include <Qt>

namespace ravix {

struct WindowArrangement {
  QRect frame;       // the window's new frame
  QString logLabel;  // "  Align Left", ... (both lines for two flags); empty: no flag applied
};

// The new frame for the window whose frame is `current`, on the desktop rectangle `desktop`,
// with the panel at `panel` (a null rectangle: no panel):
// - exactly all horizontal flags (0x1f): full desktop width, the window's own top and height;
// - exactly all vertical flags (0xe0): full desktop height, the window's own left and width;
// - exactly Qt::AlignCenter: 0.66 of the desktop's width and height, centred;
// - otherwise the first of left, right, h-centre gives the left half, the right half or the
//   middle 0.66 at full height; then the first of top, bottom, v-centre gives the top half, the
//   bottom half or the middle 0.66 at full width (a vertical flag after a horizontal one gives
//   the full width again: left plus top is the top half).
// Halves end at the integer middle; the 0.66 sizes and their offsets are truncated. A frame that
// then overlaps the panel is cut back to its edge: for a panel wider than high, the frame's top
// moves to the panel's bottom row when the panel's centre is above the frame's, else its bottom
// to the panel's top row; for a standing panel, likewise with left and right.
WindowArrangement arrangeWindow(const QRect& desktop, const QRect& current, const QRect& panel,
                                Qt::Alignment alignment);

}  // namespace ravix
