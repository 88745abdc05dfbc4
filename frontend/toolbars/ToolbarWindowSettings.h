// The profile settings every toolbar window takes from the toolbar manager: colour, lock,
// auto-hide time and opacity, read with the table's defaults. The auto-hide time is kept to
// 0 .. 10 s (a value above 100 is taken for a slip and becomes the default 1 s), and whatever a
// read changed is written back, so the settings file says what the toolbars do.
// GUI thread (a QSettings of the caller's thread).
#pragma once

#include <QColor>
#include <QSettings>

namespace ravix {

struct ToolbarWindowSettings {
  QColor color;
  bool locked = false;
  double autoHideTimeS = 1.0;
  int opacityPercent = 40;
};

// The auto-hide time the toolbars use for `seconds`: above 100 gives 1.0, below 0 gives 0.0,
// above 10 gives 10.0, anything else itself; a value that is not a number gives 1.0. Pure.
double clampedAutoHideTime(double seconds);

// Reads `Toolbar/color` (written back when missing; a text that names no colour gives the
// default's colour), `Toolbar/locked`, `Toolbar/autoHideTime` (written back when the clamp
// changed it) and `Toolbar/opacity_percent` (always written back). Writes are committed and a
// failed one is reported (commitSettings).
ToolbarWindowSettings readToolbarWindowSettings(QSettings& profile);

}  // namespace ravix
