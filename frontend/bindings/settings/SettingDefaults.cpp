// The front end's table of setting defaults.
//
// Keys that two readers once gave different defaults, and the default kept here (the reader that
// reads the key at start):
// - Toolbar/activation_offset: 3 (hot spots, at start) over 5 (the settings window's editor).
// - Toolbar/opacity_percent: 40 (toolbar manager, at start) over 80 (editor).
// - Toolbar/hot_spot_on_screen_depth_percent: "Auto" (hot spots) over "5" (editor).
// - Scrolling/speed: 3 (scroll overlay, at start) over 5 (scroll-speed editor).
// - Scrolling/dead_zone_size: 0.25 (scroll overlay) over 0.4 (editor).
// - EyeTracker/GainValue: 34, EyeTracker/RoiSizePercentY: 20, EyeTracker/Distance: 70 (the
//   device thread applies them when the device starts) over 25, 50 and the editors' lists.
// - Hub/show_live_view_on_start: true (the Hub's start) over false (the extras dialog).
// - Calibration/type: "16 Point" (calibration screen, built at start) over "5 Point" (editor).
// - Calibration/targetTime: 1.3 s everywhere (the calibration screen's range 0.2 .. 3).
// - Calibration/distance: 60 (editor, built at start) over 65 (the device thread, at a
//   calibration only).
#include "SettingDefaults.h"

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <vector>

#include "DeviceSettingsCatalogue.h"

namespace ravix {
namespace {

constexpr double kNoLimit = std::numeric_limits<double>::infinity();

SettingDefault entry(const char* key, SettingType type, QVariant value, const char* owner,
                     double minimum = -kNoLimit, double maximum = kNoLimit) {
  return SettingDefault{QString::fromLatin1(key), type, std::move(value), minimum, maximum, owner,
                        SettingFile::Profile};
}

SettingDefault systemEntry(const char* key, SettingType type, QVariant value, const char* owner) {
  SettingDefault setting = entry(key, type, std::move(value), owner);
  setting.file = SettingFile::System;
  return setting;
}

// The device settings the device thread applies from the profile, from their catalogue.
void addDeviceSettings(std::vector<SettingDefault>& table) {
  const std::vector<DeviceSetting> catalogue = buildDeviceSettingsCatalogue();
  for (int index = 0; index < static_cast<int>(catalogue.size()); ++index) {
    const DeviceSetting& device = catalogue[static_cast<std::size_t>(index)];
    SettingDefault setting;
    setting.key = QStringLiteral("EyeTracker/") + device.name;
    setting.owner = "Sondrel2Thread::applySettingsFromIniFile";
    const QString& text = device.defaultOption();
    switch (device.type) {
      case DeviceSettingType::Int:
        // A number, or for the settings with an automatic mode also "Auto".
        setting.type = takesAutoText(index) ? SettingType::NumberOrAuto : SettingType::Int;
        setting.value = takesAutoText(index) ? QVariant(text) : QVariant(text.toInt());
        setting.minimum = device.options.constFirst().toDouble();
        setting.maximum = device.options.constLast().toDouble();
        break;
      case DeviceSettingType::Double:
        setting.type = SettingType::Double;
        setting.value = text.toDouble();
        setting.minimum = device.options.constFirst().toDouble();
        setting.maximum = device.options.constLast().toDouble();
        break;
      case DeviceSettingType::Bool:
        setting.type = SettingType::Bool;
        setting.value = text == QLatin1String("true");
        break;
      case DeviceSettingType::Enum:
      case DeviceSettingType::Other:
        setting.type = SettingType::Text;
        setting.value = text;
        break;
    }
    table.push_back(std::move(setting));
  }
}

std::vector<SettingDefault> buildTable() {
  using T = SettingType;
  const char* hub = "Hub::readSettings";
  const char* start = "Hub start-up";
  const char* hooks = "HookSettings::readSettings";
  const char* buttons = "RavixWidget::readSettings";
  const char* manager = "ToolbarManager::readSettings";
  const char* hotSpots = "HotSpot::readSettings";
  const char* scroll = "ScrollWidget::readSettings";
  const char* calibration = "ZuntCal::readSettings";
  const char* device = "Sondrel2Thread";
  const char* liveView = "LiveViewWidget::readSettings";
  std::vector<SettingDefault> table = {
      // The organisation-wide file.
      systemEntry("Profiles/current_profile", T::Text, QStringLiteral("Profile"), hub),
      systemEntry("options", T::Text, QString(), "main"),
      systemEntry("Hub/show_overview", T::Bool, true, start),
      systemEntry("Hub/show_tips", T::Bool, true, start),
      // Overview pages keep the button that hides them while the front end is demonstrated.
      systemEntry("Hub/demo_mode", T::Bool, false, "TipWidget"),

      // The Hub's own keys, in the order it reads them.
      entry("ScreenId", T::Int, -1, hub, -1, 255),
      // The dwell ring's side in pixels: up to a quarter of a large screen's height.
      entry("Hub/visual_indicator_size", T::Double, 40.0, hub, 1, 1000),
      entry("Eye_Dwell/animation", T::Bool, true, hub),
      entry("play_double_click_sound", T::Bool, false, hub),
      entry("Eye_Dwell/enable_eye_dwell_click", T::Bool, false, hub),
      entry("Toolbar/help", T::Int, 0, hub),
      entry("Toolbar/lastPosition", T::Int, 0, hub),
      entry("Toolbar/enable_animation", T::Bool, true, hub),
      entry("Toolbar/widget_size", T::Text, QStringLiteral("medium"), hub),
      entry("Eye_Dwell/rect_size", T::Text, QStringLiteral("medium"), hub),
      entry("Eye_Dwell/eye_dwell_area_width", T::Double, 3.5, hub, 0, kNoLimit),
      entry("Eye_Dwell/eye_dwell_area_height", T::Double, 6.0, hub, 0, kNoLimit),
      entry("Toolbar/redraw_desktop_on_resize", T::Bool, true, hub),
      entry("enable_spacebar_click", T::Bool, false, hub),
      // Lines a scroll button turns the wheel by: its editor offers 5 to 50.
      entry("Scrolling/lines_to_jump", T::NumberOrAuto, QStringLiteral("Auto"), hub, 0, 1000),
      entry("hide_cursor_on_exes", T::TextList, QStringList{QStringLiteral("The Grid 2.exe")}, hub),
      entry("Hub/show_sys_tray_menu_on_relaunch", T::Bool, true, hub),
      entry("Hub/auto_hide_time_on_relaunch", T::Double, 10.0, hub, 0, kNoLimit),
      entry("Toolbar/enabled", T::Bool, true, hub),
      entry("Hub/show_hidden_settings", T::Bool, false, hub),
      // How long the exit waits for the hook thread (and the device it stops) to end, seconds.
      entry("Hub/hook_thread_stop_time", T::Double, 10.0, "Hub::closeEvent", 1, 600),
      // The on-screen keyboard's program, for the on-screen keyboard button.
      entry("Hub/on_screen_keyboard", T::Text, QStringLiteral("onboard"), "Hub::doToggleOSK"),
      // The web server of the feedback page ("https://" + host + "/Ravix-feedback").
      entry("Hub/feedback_host", T::Text, QStringLiteral("www.morvane.com"), "feedbackPageAddress"),

      // Read by the Hub while it starts.
      entry("locale", T::Text, QStringLiteral("en"), start),
      entry("Scrolling/enabled", T::Bool, false, start),
      entry("Hub/show_live_view_on_start", T::Bool, true, start),
      // The tips panels' pages and background (no colour: the window's own).
      entry("Hub/tip_index", T::Int, 0, "TipWidget::readSettings", 0, kNoLimit),
      entry("LiveView/tip_index", T::Int, 0, "TipWidget::readSettings", 0, kNoLimit),
      entry("Hub/color", T::Text, QString(), "TipWidget"),
      // How long the gaze rests on a settings-window tab cap before its tab slides in, seconds.
      entry("Hub/tab_hover_time", T::Double, 10.0, "HubCap::readSettings", 0, 100),
      // The setting editors' wheels: spin speed, lock delay (-1: none), unlocking by the middle
      // row, step arrows.
      entry("Hub/settings_dial_speed", T::Double, 2.5, "SettingsWidget::readSettings", 1, 10),
      entry("Hub/settings_dial_delay", T::Double, -1.0, "SettingsWidget::readSettings", -1, 5),
      entry("Hub/spinnable_dial", T::Bool, false, "SettingsWidget::readSettings"),
      entry("Hub/show_arrows", T::Bool, true, "SettingsWidget::readSettings"),
      entry("Hub/throttle", T::Bool, true, hooks),
      // Seconds eye clicks wait after the hooks start: an hour at most, so its timer never
      // overflows.
      entry("Hub/eye_click_init_time", T::Double, 3.0, "HakmarThread::startNoClickTimer", 0, 3600),

      // The input hooks.
      entry("enable_mouse_hook", T::Bool, true, hooks),
      entry("enable_touch_screen_hook", T::Bool, true, hooks),
      entry("enable_custom_info", T::Bool, true, hooks),
      entry("mouse_movement_stall_time", T::Double, 3.0, hooks, 0, kNoLimit),
      entry("keyboard_stall_time", T::Double, 2.0, hooks, 0, kNoLimit),
      entry("mouse_click_stall_time", T::Double, 0.5, hooks, 0, kNoLimit),
      entry("spacebar_click_stall_time", T::Double, 0.4, hooks, 0, kNoLimit),
      entry("touch_screen_stall_time", T::Double, 5.0, hooks, 0, kNoLimit),
      entry("disable_keyboard_shortcuts_stall_time", T::Double, 2.0, hooks, 0, kNoLimit),
      entry("mouse_move_ignore_distance_x", T::Double, 20.0, hooks, 0, kNoLimit),
      entry("mouse_move_ignore_distance_y", T::Double, 20.0, hooks, 0, kNoLimit),
      entry("Blink/blink_normal_time", T::Double, 0.3, hooks, 0, kNoLimit),
      entry("Blink/blink_long_time", T::Double, 1.2, hooks, 0, kNoLimit),
      entry("Blink/blink_cancel_time", T::Double, 2.0, hooks, 0, kNoLimit),
      entry("Blink/blink_sounds", T::Bool, false, hooks),
      entry("Blink/enable_blink_click", T::Bool, true, hooks),
      entry("Blink/enable_long_blink_double_click", T::Bool, false, hooks),
      entry("Blink/both_eyes_required", T::Bool, true, hooks),
      entry("Eye_Dwell/dwell_sounds", T::Bool, false, hooks),
      entry("Eye_Dwell/eye_dwell_time", T::Double, 1.5, hooks, 0, kNoLimit),
      entry("Eye_Dwell/eye_dwell_lock_movement_percent", T::Double, 30.0, hooks, 0, 100),
      entry("Eye_Dwell/enable_eye_dwell_movement_lock", T::Bool, true, hooks),
      entry("Eye_Dwell/no_dwell_exes", T::TextList, QStringList{QStringLiteral("The Grid 2.exe")},
            hooks),
      entry("Eye_Dwell/park_mouse_when_idle", T::Bool, false, hooks),
      // Where an idle cursor is parked, in percent of the screen's width and height.
      entry("Eye_Dwell/idle_parking_space", T::Point, QPoint(0, 100), hooks, 0, 100),
      // Seconds without a gaze before the cursor is parked: an hour at most.
      entry("Eye_Dwell/idle_time", T::Double, 0.75, hooks, 0, 3600),
      entry("gaze_boundary", T::Rect, QRect(), hooks),
      // Left, top, width and height in pixels of the X screen, whose coordinates are 16-bit; -1 for
      // none.
      entry("trimmed_pixels", T::Rect, QRect(-1, -1, -1, -1), hooks, -1, 32767),

      // The toolbar buttons and the toolbar manager.
      entry("Toolbar/enable_dwell", T::Bool, false, buttons),
      entry("Toolbar/hide_on_click", T::Bool, true, buttons),
      entry("enable_auto_click", T::Bool, true, "RavixLeftClickWidget::readSettings"),
      entry("Toolbar/color", T::Text, QStringLiteral("#c8c8c8"), manager),
      entry("Toolbar/locked", T::Bool, false, manager),
      entry("Toolbar/autoHideTime", T::Double, 1.0, manager),
      entry("Toolbar/opacity_percent", T::Int, 40, manager, 0, 100),
      entry("Toolbar/xmlName", T::Text, QStringLiteral("Basic.xml"), manager),

      // The hot spots.
      entry("Toolbar/rounded_hotspot", T::Bool, true, hotSpots),
      entry("Toolbar/hot_spot_on_screen_depth_percent", T::NumberOrAuto, QStringLiteral("Auto"),
            hotSpots, 0, 100),
      // Pixels beyond (or, negative, inside) the screen's edge: its editor offers -10 to 30.
      entry("Toolbar/activation_offset", T::Int, 3, hotSpots, -100, 500),

      // The gaze scrolling overlay.
      entry("Scrolling/auto_start", T::Bool, true, scroll),
      // A share of the scrolling target's half size: its editor offers 0.2 to 1.1.
      entry("Scrolling/dead_zone_size", T::Double, 0.25, scroll, 0, 2),
      entry("Scrolling/v_scroll_expression", T::Text, QStringLiteral("10*y"), scroll),
      entry("Scrolling/h_scroll_expression", T::Text, QStringLiteral("10*x"), scroll),
      entry("Scrolling/speed", T::Double, 3.0, scroll, 0, kNoLimit),
      entry("Scrolling/visual_feedback", T::Bool, true, scroll),
      entry("Scrolling/fake_cursor", T::Bool, true, scroll),
      entry("Scrolling/max_frequency", T::Int, 5, scroll, 0, kNoLimit),
      entry("Scrolling/parking_space", T::Point, QPoint(-1, -1), scroll),
      // Seconds before a scroll button's scroll starts: a minute at most.
      entry("Scrolling/button_delay", T::Double, 0.2, "Hub::smoothScroll", 0, 60),
      // Kept for the settings window's editor; nothing else reads it.
      entry("Scrolling/acceleration", T::Double, 1.0, "Hub::addCalibrationTabEditors", 0, kNoLimit),

      // The calibration screen.
      entry("Calibration/type", T::Text, QStringLiteral("16 Point"), calibration),
      entry("Calibration/targetTime", T::Double, 1.3, calibration, 0.2, 3.0),
      entry("Calibration/updateTime", T::Double, 2.0, calibration, 0.2, 5.0),
      entry("Calibration/use_sounds", T::Bool, true, calibration),
      entry("Calibration/spacebar_advance", T::Bool, false, calibration),
      entry("Calibration/inbetween_targets_speed", T::Double, 1.5, calibration, 0, 4),
      entry("Calibration/bg_color", T::Text, QStringLiteral("gray"), calibration),
      entry("Calibration/image", T::Text, QString(), calibration),
      entry("Calibration/show_score", T::Bool, false, calibration),
      entry("Calibration/rotate", T::Bool, true, calibration),
      entry("Calibration/enable_spacebar_click", T::Bool, false, calibration),
      entry("Calibration/distance", T::Double, 60.0, "SettingsWidget (Calibration Distance)", 25,
            200),

      // The live camera view.
      entry("LiveView/range", T::Double, 30.0, liveView, 1, kNoLimit),
      entry("LiveView/cross_hair_style", T::Text, QStringLiteral("Parens"), liveView),
      entry("LiveView/cross_hair_scaling", T::Text, QStringLiteral("static"), liveView),
      entry("LiveView/show_stats", T::Bool, false, liveView),
      entry("LiveView/show_exit_ravix", T::Bool, false, liveView),
      entry("LiveView/show_calibration_extras", T::Bool, false, liveView),
      entry("LiveView/show_settings", T::Bool, false, liveView),
      entry("LiveView/only_fullscreen", T::Bool, false, liveView),
      entry("LiveView/corners_tool_active", T::Bool, false, liveView),
      entry("LiveView/show_tips", T::Bool, true, liveView),

      // The device thread.
      entry("EyeTracker/display_refresh_fps", T::Int, 30, device, 0, kNoLimit),
      entry("EyeTracker/left_indicator_mode", T::Int, 4, device),
      entry("EyeTracker/right_indicator_mode", T::Int, 5, device),
      entry("EyeTracker/distance", T::Int, 60, device),

      // The settings window's Eye Tracker tab: each gaze-filter mode's stability, and the
      // bandwidths of a Zelt2 model, which it keeps apart from other devices'.
      entry("Stability/Smart", T::Int, 65, "Hub::addEyeTrackerTabEditors", 0, 100),
      entry("Stability/Classic", T::Int, 20, "Hub::addEyeTrackerTabEditors", 0, 100),
      entry("Zelt2/BandwidthPercentFull", T::Int, 50, "Hub::addEyeTrackerTabEditors", 1, 100),
      entry("Zelt2/BandwidthPercentTracking", T::NumberOrAuto, QStringLiteral("50"),
            "Hub::addEyeTrackerTabEditors", 1, 100),
      entry("Orrin/blocking_calibration", T::Bool, true, device),
      entry("ignore_camera_memory", T::Bool, false, device),
  };
  addDeviceSettings(table);
  return table;
}

}  // namespace

std::span<const SettingDefault> settingDefaults() {
  static const std::vector<SettingDefault> table = buildTable();
  return table;
}

const SettingDefault* findSettingDefault(const QString& key) {
  static const QHash<QString, const SettingDefault*> index = [] {
    QHash<QString, const SettingDefault*> byKey;
    for (const SettingDefault& setting : settingDefaults()) byKey.insert(setting.key, &setting);
    return byKey;
  }();
  return index.value(key, nullptr);
}

QVariant settingDefaultValue(const QString& key) {
  const SettingDefault* setting = findSettingDefault(key);
  return setting ? setting->value : QVariant();
}

QString settingTypeName(SettingType type) {
  switch (type) {
    case SettingType::Bool:
      return QStringLiteral("true or false");
    case SettingType::Int:
      return QStringLiteral("a whole number");
    case SettingType::Double:
      return QStringLiteral("a number");
    case SettingType::Text:
      return QStringLiteral("a text");
    case SettingType::TextList:
      return QStringLiteral("a list of texts");
    case SettingType::NumberOrAuto:
      return QStringLiteral("Auto or a number");
    case SettingType::Point:
      return QStringLiteral("a point");
    case SettingType::Rect:
      return QStringLiteral("a rectangle");
  }
  return QString();
}

}  // namespace ravix
