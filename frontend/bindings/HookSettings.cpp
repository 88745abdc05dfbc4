// Pushing the profile's input settings into the hook library.
#include "HookSettings.h"

#include <QDebug>
#include <utility>

#include "SettingsCommit.h"
#include "SettingsReader.h"
#include "SettingsStore.h"
#include "hakmar/Hakmar.h"

namespace ravix {
namespace {

// Reads `key` with `fallback` and writes the value read when the key is missing.
QVariant readWritingBack(Settings& settings, const QString& key, const QVariant& fallback) {
  const QVariant value = settings.value(key, fallback);
  // setDefaultValue is called only for a missing key, so a value already stored is never replaced
  // by the fallback.
  if (!settings.contains(key)) settings.setDefaultValue(key, value);
  return value;
}

// Stores a click method's switch in the profile at once, through the one settings writer.
void storeClickSetting(const QString& key, bool enabled) {
  // Uses its own Settings object and commits it at once, so the switch is stored whether or not a
  // readSettings pass is running.
  Settings profile;
  profile.setValue(key, enabled);
  commitSettings(profile);
}

}  // namespace

// The hook states read here are the baseline that readHooks compares against, so the library's
// hooks are switched only when the profile changes after construction.
HookSettings::HookSettings(HookLibraryControls& library) : library_(library) {
  Settings profile;
  mouseHookOn_ = readBoolSetting(profile, QStringLiteral("enable_mouse_hook"));
  touchHookOn_ = readBoolSetting(profile, QStringLiteral("enable_touch_screen_hook"));
}

void HookSettings::setSetting(const QString& name, double value) {
  const QByteArray libraryName = name.toLocal8Bit();
  // The library is set before the name is checked; a failed set is only logged, and the profile is
  // still updated below.
  const int result = library_.setValue(libraryName, value);
  if (result != HAKMAR_OK) {
    qCritical() << "HakmarSettings_SetValue error:" << name;
  }
  if (name.isEmpty()) {
    qCritical() << "no ini name found in HakmarThread";
    return;
  }
  // The profile key gets its group by substring: blink_normal_time becomes
  // Blink/blink_normal_time, eye_dwell_time becomes Eye_Dwell/eye_dwell_time, and
  // keyboard_stall_time stays at the top level.
  QString key = name;
  if (name.contains(QLatin1String("blink"))) {
    key = QStringLiteral("Blink/") + name;
  } else if (name.contains(QLatin1String("eye_dwell"))) {
    key = QStringLiteral("Eye_Dwell/") + name;
  }
  Settings profile;
  if (result == HAKMAR_OUT_OF_RANGE || result == HAKMAR_INVALID_ARGUMENT) {
    // The library kept its old value; the profile keeps that one too, so that what the settings
    // window shows is what is in effect. A library that cannot tell its value drops the key, and
    // the key's default applies at the next reading.
    double held = 0.0;
    if (library_.getValue(libraryName, held) == HAKMAR_OK) {
      qWarning() << "  The hook library refused" << value << "for" << name << "and keeps" << held;
      profile.setValue(key, held);
    } else {
      qWarning() << "  The hook library refused" << value << "for" << name;
      profile.remove(key);
    }
    commitSettings(profile);
    return;
  }
  // Every result other than the two refusals, failures included, stores the requested value.
  profile.setValue(key, value);
  commitSettings(profile);
}

void HookSettings::getSetting(const QString& name, double& value) {
  // Any nonzero result is logged and nothing else happens; the caller's value is not reset here.
  if (library_.getValue(name.toLocal8Bit(), value) != 0) {
    qCritical() << "HakmarSettings_GetValue error:" << name;
  }
}

// Sets the library first, then stores the switch in a commit of its own, apart from the profile
// object that readSettings is holding.
void HookSettings::enableBlinkClick(bool enabled) {
  library_.setEventQueue(12, enabled ? 1 : 0);
  storeClickSetting(QStringLiteral("Blink/enable_blink_click"), enabled);
  qDebug() << "Blink click" << enabled;
}

void HookSettings::enableDwellClick(bool enabled) {
  library_.setEventQueue(20, enabled ? 1 : 0);
  storeClickSetting(QStringLiteral("Eye_Dwell/enable_eye_dwell_click"), enabled);
  qDebug() << "Dwell click" << enabled;
}

void HookSettings::enableBlinkDoubleClick(bool enabled) {
  library_.setEventQueue(13, enabled ? 2 : 0);
  storeClickSetting(QStringLiteral("Blink/enable_long_blink_double_click"), enabled);
  qDebug() << "Long Blink Double Click" << enabled;
}

// The order matters: readDwell sets parkingPercent_, which readAreas turns into the parking point,
// so readAreas must come after it; the final commit writes what the steps set on this profile
// object, such as written-back defaults.
void HookSettings::readSettings(const std::function<QRect(int screenId)>& screenGeometry) {
  qDebug() << "void HookSettings::readSettings()";
  // What the reading writes back (defaults of missing keys, values the library kept) is one write.
  const SettingsChange change;
  Settings profile;
  readHooks(profile);
  readBlink(profile);
  // None of these names contains blink or eye_dwell, so each is read from and stored back under
  // the same top-level key.
  for (const char* key : {"mouse_movement_stall_time", "keyboard_stall_time",
                          "mouse_click_stall_time", "spacebar_click_stall_time",
                          "touch_screen_stall_time", "disable_keyboard_shortcuts_stall_time",
                          "mouse_move_ignore_distance_x", "mouse_move_ignore_distance_y"}) {
    const QString name = QLatin1String(key);
    setSetting(name, readDoubleSetting(profile, name));
  }
  readDwell(profile);
  readAreas(profile, screenGeometry);
  commitSettings(profile);
}

void HookSettings::readHooks(Settings& profile) {
  // Each hook is switched only when its value differs from the last one applied, so repeated
  // readings do not switch it again.
  const bool mouse = readBoolSetting(profile, QStringLiteral("enable_mouse_hook"));
  if (mouse != mouseHookOn_) {
    qDebug() << (mouse ? "starting mouse hook!" : "stopping mouse hook!");
    library_.setMouseHook(mouse);
    mouseHookOn_ = mouse;
  }
  const bool touch = readBoolSetting(profile, QStringLiteral("enable_touch_screen_hook"));
  if (touch != touchHookOn_) {
    qDebug() << (touch ? "starting touch screen hook!" : "stopping touch screen hook!");
    library_.setTouchScreenHook(touch);
    touchHookOn_ = touch;
  }
}

void HookSettings::readBlink(Settings& profile) {
  profile.beginGroup(QStringLiteral("Blink"));
  const double normal = readDoubleSetting(profile, QStringLiteral("blink_normal_time"));
  const double longTime = readDoubleSetting(profile, QStringLiteral("blink_long_time"));
  const double cancel = readDoubleSetting(profile, QStringLiteral("blink_cancel_time"));
  // Sounds are handed to the library only on a change, as the hooks are.
  const bool sounds = readSettingWritingBack(profile, QStringLiteral("blink_sounds")).toBool();
  if (sounds != blinkSoundsOn_) {
    library_.setBlinkClickSounds(sounds);
    blinkSoundsOn_ = sounds;
  }
  const bool click = readBoolSetting(profile, QStringLiteral("enable_blink_click"));
  const bool doubleClick =
      readBoolSetting(profile, QStringLiteral("enable_long_blink_double_click"));
  profile.endGroup();

  setSetting(QStringLiteral("blink_normal_time"), normal);
  setSetting(QStringLiteral("blink_long_time"), longTime);
  if (doubleClick) {
    setSetting(QStringLiteral("blink_cancel_time"), cancel);
  } else {
    // The library cancels at the long time; the profile keeps the person's cancel time.
    setSetting(QStringLiteral("blink_cancel_time"), longTime);
    // setSetting has just stored the long time under this key; writing the person's cancel time
    // afterwards restores it, and it is committed with the profile at the end of readSettings.
    profile.setValue(QStringLiteral("Blink/blink_cancel_time"), cancel);
  }
  // The times are read back from the library, so the log shows what is in effect after any
  // refusal.
  double times[3] = {0.0, 0.0, 0.0};
  getSetting(QStringLiteral("blink_normal_time"), times[0]);
  getSetting(QStringLiteral("blink_long_time"), times[1]);
  getSetting(QStringLiteral("blink_cancel_time"), times[2]);
  qDebug() << "BLINK TIMES!!!" << times[0] << times[1] << times[2];
  enableBlinkDoubleClick(doubleClick);
  enableBlinkClick(click);
}

void HookSettings::readDwell(Settings& profile) {
  profile.beginGroup(QStringLiteral("Eye_Dwell"));
  const bool sounds = readSettingWritingBack(profile, QStringLiteral("dwell_sounds")).toBool();
  if (sounds != dwellSoundsOn_) {
    library_.setDwellClickSounds(sounds);
    dwellSoundsOn_ = sounds;
  }
  const double time = readDoubleSetting(profile, QStringLiteral("eye_dwell_time"));
  const double width = readDoubleSetting(profile, QStringLiteral("eye_dwell_area_width"));
  const double height = readDoubleSetting(profile, QStringLiteral("eye_dwell_area_height"));
  const double lock = readDoubleSetting(profile, QStringLiteral("eye_dwell_lock_movement_percent"));
  const bool click = readBoolSetting(profile, QStringLiteral("enable_eye_dwell_click"));
  const bool movementLock =
      readBoolSetting(profile, QStringLiteral("enable_eye_dwell_movement_lock"));
  const QStringList noDwell =
      readSettingWritingBack(profile, QStringLiteral("no_dwell_exes")).toStringList();
  parkWhenIdle_ = readBoolSetting(profile, QStringLiteral("park_mouse_when_idle"));
  const QPoint parking = readSetting(profile, QStringLiteral("idle_parking_space")).toPoint();
  // Seconds to milliseconds: 1.5 gives 1500.
  idleTimeMs_ = static_cast<int>(readDoubleSetting(profile, QStringLiteral("idle_time")) * 1000);
  profile.endGroup();

  setSetting(QStringLiteral("eye_dwell_time"), time);
  setSetting(QStringLiteral("eye_dwell_area_width"), width);
  setSetting(QStringLiteral("eye_dwell_area_height"), height);
  setSetting(QStringLiteral("eye_dwell_lock_movement_percent"), lock);
  enableDwellClick(click);
  library_.setDwellMovementLock(movementLock);
  // Each listed executable is handed to the library in the local 8-bit encoding.
  for (const QString& executable : noDwell) library_.disableExeDwell(executable.toLocal8Bit());
  // Kept for readAreas, which turns these percentages into a pixel position.
  parkingPercent_ = parking;
}

void HookSettings::readAreas(Settings& profile,
                             const std::function<QRect(int screenId)>& screenGeometry) {
  const int screenId = readIntSetting(profile, QStringLiteral("ScreenId"));
  const QPoint parkingPercent = parkingPercent_;
  // The output rectangle and parking point are recomputed on a screen change, and on every reading
  // while a parking percentage is set.
  if (screenId != appliedScreen_ || parkingPercent != QPoint(0, 0)) {
    const QRect screen = screenGeometry(screenId);
    library_.setOutputRect(screen.left(), screen.top(), screen.right(), screen.bottom());
    appliedScreen_ = screenId;
    // The percentages count from the screen's top-left corner: a screen from x 1920 to 3839 is
    // 1920 wide, so 50 percent gives 960 + 1920 = 2880.
    parkPosition_ =
        QPoint(static_cast<int>(parkingPercent.x() / 100.0 * (screen.right() - screen.left() + 1)) +
                   screen.left(),
               static_cast<int>(parkingPercent.y() / 100.0 * (screen.bottom() - screen.top() + 1)) +
                   screen.top());
  }

  const bool bothEyes =
      readSettingWritingBack(profile, QStringLiteral("Blink/both_eyes_required")).toBool();
  // Passes 3 when both eyes are required and 2 otherwise, for event 12, the same number that
  // enableBlinkClick passes.
  library_.setEyesToUseForEvent(bothEyes ? 3 : 2, 12);

  // For each pair the library's current value is the fallback: a profile value equal to it is only
  // written into the profile when the key is missing, and a different one is sent to the library
  // through setSetting.
  for (const auto& [libraryName, key] :
       {std::pair{"blink_required_software_percent", "Blink/required_software_percent"},
        std::pair{"blink_required_fps", "Blink/required_fps"}}) {
    double current = 0.0;
    getSetting(QLatin1String(libraryName), current);
    const double value = profile.value(QLatin1String(key), current).toDouble();
    if (value == current) {
      if (!profile.contains(QLatin1String(key))) profile.setValue(QLatin1String(key), value);
    } else {
      setSetting(QLatin1String(libraryName), value);
    }
  }

  // The fallback is the boundary applied last, so a missing key is written back with it and does
  // not count as a change.
  const QRect boundary =
      readWritingBack(profile, QStringLiteral("gaze_boundary"), gazeBoundary_).toRect();
  if (boundary != gazeBoundary_) {
    gazeBoundary_ = boundary;
    const QRect& b = gazeBoundary_;
    // A rectangle whose left, top, width and height are all equal, such as QRect(0, 0, 0, 0), is
    // sent as four zeros; any other rectangle is sent by its edges.
    const bool degenerate = b.left() == b.top() && b.top() == b.width() && b.width() == b.height();
    if (degenerate) {
      library_.setGazeBoundary(0, 0, 0, 0);
    } else {
      library_.setGazeBoundary(b.left(), b.top(), b.right(), b.bottom());
    }
    qDebug() << "Set the Gaze Boundary";
  }

  const QRect trimmed = readSettingWritingBack(profile, QStringLiteral("trimmed_pixels")).toRect();
  if (trimmed != trimmedPixels_) {
    trimmedPixels_ = trimmed;
    // Trimming is given x, y, width and height, not the right and bottom edges that the gaze
    // boundary is given.
    library_.setEyeClickPixelTrimming(trimmed.x(), trimmed.y(), trimmed.width(), trimmed.height());
    qDebug() << "Set the trimmed_pixels";
  }

  // The throttle is only kept here; this reading does not send it to the library.
  throttle_ = readSettingWritingBack(profile, QStringLiteral("Hub/throttle")).toBool();
  library_.setUseCustomInfo(readBoolSetting(profile, QStringLiteral("enable_custom_info")));
}

}  // namespace ravix
