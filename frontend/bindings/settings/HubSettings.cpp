// The Hub's own settings, the profile folder switch and the hub window's layout.
#include "HubSettings.h"

#include <QDebug>
#include <QDir>
#include <array>

#include "ProfileName.h"
#include "ProgramSettings.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"

namespace ravix {
namespace {

struct NamedDwellArea {
  const char* name;
  double width;
  double height;
};

// dwellAreaSizeFor falls back to the entry at index 1, so "medium" must stay second in this table.
constexpr std::array<NamedDwellArea, 4> kDwellAreas{{
    {"small", 2.8, 4.8},
    {"medium", 3.5, 6.0},
    {"large", 5.25, 9.0},
    {"very large", 7.0, 12.0},
}};

// Sets hub.dwellArea from the named size and writes only what differs: an unknown name is replaced
// by "medium" while a known one keeps its stored spelling, and each area key is rewritten only
// when its stored number is not exactly the size's, so a profile already at that size gains no
// keys.
void readDwellArea(Settings& profile, HubSettings& hub) {
  const QString rectKey = QStringLiteral("Eye_Dwell/rect_size");
  hub.dwellArea = dwellAreaSizeFor(readTextSetting(profile, rectKey));
  if (!hub.dwellArea.known) profile.setValue(rectKey, QStringLiteral("medium"));

  const QString widthKey = QStringLiteral("Eye_Dwell/eye_dwell_area_width");
  const QString heightKey = QStringLiteral("Eye_Dwell/eye_dwell_area_height");
  if (readDoubleSetting(profile, widthKey) != hub.dwellArea.width) {
    profile.setValue(widthKey, hub.dwellArea.width);
  }
  if (readDoubleSetting(profile, heightKey) != hub.dwellArea.height) {
    profile.setValue(heightKey, hub.dwellArea.height);
  }
}

}  // namespace

// Lower-cases the text before matching, so "Very LARGE" finds "very large" at 7 x 12.
DwellAreaSize dwellAreaSizeFor(const QString& rectSize) {
  const QString wanted = rectSize.toLower();
  for (const NamedDwellArea& area : kDwellAreas) {
    if (wanted == QLatin1String(area.name)) return {area.width, area.height, true};
  }
  return {kDwellAreas[1].width, kDwellAreas[1].height, false};
}

int toolbarWidgetSizeCode(const QString& widgetSize) {
  const QString size = widgetSize.toLower();
  if (size == QLatin1String("smallest")) return 0;
  if (size == QLatin1String("very small")) return 1;
  if (size == QLatin1String("small")) return 2;
  if (size == QLatin1String("large")) return 4;
  // "medium" and every unmatched text reach this line.
  return 3;
}

HubSettings readHubSettings(Settings& profile, const std::function<void()>& afterDwellArea) {
  HubSettings hub;
  const QString indicatorKey = QStringLiteral("Hub/visual_indicator_size");
  hub.visualIndicatorSize = readDoubleSetting(profile, indicatorKey);
  // Written on every read; a stored text such as "-5" or "huge" that the read refused stays in the
  // file as written, while the hub takes 40.
  writeSettingKeepingRefused(profile, indicatorKey, hub.visualIndicatorSize);
  hub.dwellAnimation =
      readSettingWritingBack(profile, QStringLiteral("Eye_Dwell/animation")).toBool();
  hub.playDoubleClickSound = readBoolSetting(profile, QStringLiteral("play_double_click_sound"));
  hub.dwellClickEnabled =
      readBoolSetting(profile, QStringLiteral("Eye_Dwell/enable_eye_dwell_click"));
  hub.helpLevel = readIntSetting(profile, QStringLiteral("Toolbar/help"));
  qDebug() << "g_help" << hub.helpLevel;
  hub.toolbarPosition = readIntSetting(profile, QStringLiteral("Toolbar/lastPosition"));
  qDebug() << "void __thiscall Hub::setToolbarPosition(enum ToolbarPosition)"
           << "was called with value1:" << hub.toolbarPosition;
  hub.toolbarAnimation = readBoolSetting(profile, QStringLiteral("Toolbar/enable_animation"));
  hub.widgetSizeCode =
      toolbarWidgetSizeCode(readTextSetting(profile, QStringLiteral("Toolbar/widget_size")));
  readDwellArea(profile, hub);
  // The hook runs after the dwell-area keys are settled and before the later keys are read; an
  // empty function is skipped.
  if (afterDwellArea) afterDwellArea();
  hub.redrawDesktopOnResize =
      readBoolSetting(profile, QStringLiteral("Toolbar/redraw_desktop_on_resize"));

  hub.spacebarClick = readBoolSetting(profile, QStringLiteral("enable_spacebar_click"));
  const QString linesToJump = readTextSetting(profile, QStringLiteral("Scrolling/lines_to_jump"));
  // Any other text that is not a number once trimmed also gives 0, while " 3 " gives 3.
  hub.linesToJump = linesToJump.trimmed().toDouble();  // "Auto" is not a number: 0
  hub.hideCursorOnExes =
      readSettingWritingBack(profile, QStringLiteral("hide_cursor_on_exes")).toStringList();
  hub.showSysTrayMenuOnRelaunch =
      readBoolSetting(profile, QStringLiteral("Hub/show_sys_tray_menu_on_relaunch"));
  hub.autoHideTimeOnRelaunch =
      readDoubleSetting(profile, QStringLiteral("Hub/auto_hide_time_on_relaunch"));
  hub.toolbarEnabled = readSettingWritingBack(profile, QStringLiteral("Toolbar/enabled")).toBool();
  return hub;
}

ProfileSwitch switchProfileFolder(const QString& currentName) {
  Settings system = systemSettings();
  const QString key = QStringLiteral("Profiles/current_profile");
  // The key is created and committed before it is read back, so a fresh install gets the default
  // profile name in the organisation-wide file.
  if (!system.contains(key)) {
    system.setValue(key, defaultProfileName());
    commitSettings(system);
  }
  ProfileSwitch result;
  result.name = currentProfileName();
  // Same name: returns with switched false and does not check the folder.
  if (result.name == currentName) return result;

  result.switched = true;
  // Settings point at the new profile even when its folder cannot be made, so later profile reads
  // and writes target a missing folder.
  pointSettingsAtProfile(result.name);
  const QString folder = profileFolder(result.name);
  if (!QDir(folder).exists()) {
    if (QDir().mkpath(folder)) {
      result.folderCreated = true;
    } else {
      result.folderMissing = true;
      qCritical().noquote() << QStringLiteral("  The profile folder %1 cannot be made").arg(folder);
    }
  }
  return result;
}

HubScreenLayout hubLayoutForScreen(const QRect& screen) {
  HubScreenLayout layout;
  layout.screenWidth = screen.right() - screen.left() + 1;
  layout.screenHeight = screen.bottom() - screen.top() + 1;
  // For a 1920 x 1080 screen at x 1920: tab 702, left (1920 - 702) * 0.5 + 1920 = 2529, top 378 /
  // 12 = 31.5 truncated to 31, since the sizes are doubles and the division is not an integer one;
  // height 702 + 140 = 842.
  const int tab = static_cast<int>(layout.screenHeight * 0.65);
  layout.tabSize = tab;
  const int left = static_cast<int>((layout.screenWidth - tab) * 0.5 + screen.left());
  const int top = static_cast<int>((layout.screenHeight - tab) / 12 + screen.top());
  layout.hubGeometry = QRect(left, top, tab, tab + tab / 5);
  return layout;
}

}  // namespace ravix
