// The profile settings a hot spot reads: rounded or square shape, the screen it sits on, the
// depth it reaches into the screen, the activation offset and the toolbars' colour (what an
// opaque hot spot is drawn over where the desktop does not blend windows). Read from the current
// profile through the one table of defaults; the activation offset is written back when missing.
// GUI thread (the screen's geometry is looked up there).
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <optional>

namespace ravix {

struct HotSpotSettings {
  bool rounded = true;                 // Toolbar/rounded_hotspot
  QRect screen;                        // the geometry of the ScreenId screen (primary for -1)
  QString onScreenDepth = "Auto";      // Toolbar/hot_spot_on_screen_depth_percent
  int activationOffsetPix = 3;         // Toolbar/activation_offset
  QColor toolbarColor{200, 200, 200};  // Toolbar/color (read only: the toolbar manager owns it)
};

// The hot spot's keys from the current profile. `ScreenId` is kept to the screens that exist
// (a screen that is not there means the primary one); a missing Toolbar/activation_offset is
// written back with its default, and a failed write is reported (SettingsCommit).
HotSpotSettings readHotSpotSettings();

// The on-screen depth as a fraction of the screen from the depth setting: "Auto" (any case)
// keeps `layoutPercent`, the depth the layout gave, or `currentPercent` when the layout gave
// none; a number v gives v / 100.
double onScreenPercentFromSetting(const QString& setting, std::optional<double> layoutPercent,
                                  double currentPercent);

}  // namespace ravix
