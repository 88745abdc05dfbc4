// The Hub's own settings: the keys Hub::readSettings reads from the current profile, in their
// order, with the values they give and the keys it writes back (so that a fresh profile fills
// itself); the switch of the profile folder named by `Profiles/current_profile`; and the hub
// window's layout on its screen. Every key's default comes from the table of defaults.
//
// GUI thread (the profile switch changes which file a default Settings opens); the pure functions
// on any.
#pragma once

#include <QRect>
#include "Settings.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace ravix {

// The dwell area that `Eye_Dwell/rect_size` names, in the hook library's units.
struct DwellAreaSize {
  double width = 3.5;
  double height = 6.0;
  bool known = true;  // false: the text named no size, and "medium" was taken
};

// "small" 2.8 x 4.8, "medium" 3.5 x 6, "large" 5.25 x 9, "very large" 7 x 12, compared in lower
// case; any other text gives medium with known false.
DwellAreaSize dwellAreaSizeFor(const QString& rectSize);

// The toolbar manager's widget size code of `Toolbar/widget_size`: 0 "smallest",
// 1 "very small", 2 "small", 4 "large", 3 for "medium" and any other text (lower case).
int toolbarWidgetSizeCode(const QString& widgetSize);

// The copies the Hub keeps of its keys.
struct HubSettings {
  double visualIndicatorSize = 40;  // pixels; the dwell indicator is size by size
  bool dwellAnimation = true;
  bool playDoubleClickSound = false;
  bool dwellClickEnabled = false;
  int helpLevel = 0;
  int toolbarPosition = 0;
  bool toolbarAnimation = true;
  int widgetSizeCode = 3;
  DwellAreaSize dwellArea;
  bool redrawDesktopOnResize = true;
  bool spacebarClick = false;
  double linesToJump = 0;  // "Auto" gives 0
  QStringList hideCursorOnExes;
  bool showSysTrayMenuOnRelaunch = true;
  double autoHideTimeOnRelaunch = 10;  // seconds
  bool toolbarEnabled = true;
};

// Reads the Hub's keys from `profile` in the Hub's order, from `Hub/visual_indicator_size` to
// `Toolbar/enabled`, and writes back: `Hub/visual_indicator_size` always; `Eye_Dwell/animation`,
// `hide_cursor_on_exes` and `Toolbar/enabled` when missing; `Eye_Dwell/rect_size` = "medium" when
// it names no size; the two dwell-area keys when they differ from the size's. `afterDwellArea`,
// when given, runs right after the dwell-area keys (the Hub checks the movement method there).
// Does not sync: the caller commits the file (commitSettings).
HubSettings readHubSettings(Settings& profile, const std::function<void()>& afterDwellArea = {});

// The outcome of following `Profiles/current_profile`.
struct ProfileSwitch {
  QString name;                // the profile in force after the call
  bool switched = false;       // the name differed: user-scope settings now point at its folder
  bool folderCreated = false;  // its folder did not exist and was made (save a calibration there)
  bool folderMissing = false;  // its folder did not exist and could not be made (logged)
};

// Reads `Profiles/current_profile` from the organisation-wide file (writing the default when it
// is missing, a failed write reported), refuses a name that is not one folder inside the
// profiles folder (the default profile is used), and, when the name differs from
// `currentName`, points user-scope settings at its folder, making the folder when missing.
ProfileSwitch switchProfileFolder(const QString& currentName);

// The hub window on its screen: screen width and height (right - left + 1, bottom - top + 1),
// the tab size M (0.65 of the screen height, truncated), and the hub's geometry: M wide,
// M + M / 5 high, centred horizontally and a twelfth of the free height from the top.
struct HubScreenLayout {
  double screenWidth = 0;
  double screenHeight = 0;
  int tabSize = 0;
  QRect hubGeometry;
};

HubScreenLayout hubLayoutForScreen(const QRect& screen);

}  // namespace ravix
