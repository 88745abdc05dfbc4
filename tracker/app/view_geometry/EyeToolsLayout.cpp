// The Eye Tools panel's layout: cells, image and bar, help panel and window sizes.
#include "EyeToolsLayout.h"

#include <cmath>

#include "MainDialogSurface.h"

namespace vistrel {

// Rows 0 and 1 use only columns 0 to 4; their columns 5 and 6 hold the live image and the bar. Row
// 2 uses columns 0 to 6.
const std::array<EyeToolButtonSpot, kEyeToolButtonCount> kEyeToolButtonSpots = {{
    {kLeftDoubleClickButton, 0, 0, "Left_Double_Click"},
    {kLeftDragButton, 0, 1, "Left_Drag"},
    {kLeftDragClickButton, 0, 2, "Left_Drag_Left_Click"},
    {kZoomButton, 1, 2, "Zoom"},
    {kCalibrationUpdateButton, 0, 4, "Calibration_Update"},
    {kRightClickButton, 1, 0, "Right_Click"},
    {kRightDragClickButton, 1, 1, "Right_Drag_Right_Click"},
    {kSettingsButton, 1, 3, "Settings"},
    {kHomeButton, 1, 4, "Home"},
    {kBlinkClickButton, 2, 0, "Blink_Click"},
    {kPlayPauseTools, 2, 1, "Play_Pause"},
    {kDwellClickButton, 2, 2, "Dwell_Click"},
    {kZoomLockButton, 2, 3, "Zoom_Lock"},
    {kMinimizeButton, 2, 4, "Minimize"},
    {kMoveUpDownButton, 2, 5, "Move_Up_Down"},
    {kMoveLeftRightButton, 2, 6, "Move_Left_Right"},
    {kHelpButton, 0, 3, "Help"},
}};

std::int32_t NearestPix(double value) { return static_cast<std::int32_t>(std::lround(value)); }

// For example, with bw 40 and gx 4, column 2 spans 4 + 2 x 44 = 92 to 132.
PixRect EyeToolsLayout::Cell(std::int32_t row, std::int32_t column) const {
  const std::int32_t left = gapXPix + column * (buttonWidthPix + gapXPix);
  const std::int32_t top = gapYPix + row * (buttonHeightPix + gapYPix);
  return {left, top, left + buttonWidthPix, top + buttonHeightPix};
}

// A linear search of the spot table; an id not in the table gives a default rectangle.
PixRect EyeToolsLayout::ButtonRect(std::int32_t id) const {
  for (const EyeToolButtonSpot& spot : kEyeToolButtonSpots) {
    if (spot.id == id) return Cell(spot.row, spot.column);
  }
  return {};
}

EyeToolsLayout ComputeEyeToolsLayout(double buttonWidthMm, double buttonHeightMm,
                                     const MmToPix& toPix, std::int32_t helpTextHeightPix) {
  EyeToolsLayout l;
  // Each size is rounded once and then reused, so every cell and window edge is an exact sum of
  // whole pixels.
  const std::int32_t bw = l.buttonWidthPix = NearestPix(toPix.x(buttonWidthMm));
  const std::int32_t bh = l.buttonHeightPix = NearestPix(toPix.y(buttonHeightMm));
  const std::int32_t gx = l.gapXPix = NearestPix(toPix.x(1.0));
  const std::int32_t gy = l.gapYPix = NearestPix(toPix.y(1.0));
  const std::int32_t w3 = l.barWidthPix = NearestPix(toPix.x(3.0));

  // The image runs from the left edge of column 5 to 3 mm short of column 6's right edge, over
  // rows 0 and 1. The bar fills those last 3 mm.
  l.toolsImage = {gx + 5 * (bw + gx), gy, 7 * bw + 6 * gx - w3, 2 * bh + 2 * gy};
  l.toolsBar = {7 * bw + 7 * gx - w3, gy, 7 * bw + 7 * gx, 2 * bh + 2 * gy};
  l.compactImage = {gx, gy, 2 * bw + gx - w3, 2 * bh + 2 * gy};
  l.compactBar = {2 * bw + 2 * gx - w3, gy, 2 * bw + 2 * gx, 2 * bh + 2 * gy};

  // The bottom of row 2 (3bh + 3gy) plus one gap.
  const std::int32_t panelTop = 3 * bh + 4 * gy;
  // The text is inset 12 px on each side and 21 px below the group's top; the group ends 12 px
  // under the text.
  l.helpText = {gx + 12, panelTop + 21, 7 * bw + 7 * gx - 12, panelTop + 21 + helpTextHeightPix};
  l.helpGroup = {gx, panelTop, 7 * bw + 7 * gx, l.helpText.bottom + 12};

  // The widths add one trailing gap after the last column, for example 7 cells and 8 gaps.
  l.compactWidthPix = 2 * bw + 3 * gx;
  l.compactHeightPix = 2 * bh + 3 * gy;
  l.toolsWidthPix = 7 * bw + 8 * gx;
  l.toolsHeightPix = 3 * bh + 4 * gy;
  // The tools height plus a gap above the help group and the group's own height.
  l.toolsHelpHeightPix = 3 * bh + 5 * gy + l.helpGroup.height();
  return l;
}

}  // namespace vistrel
