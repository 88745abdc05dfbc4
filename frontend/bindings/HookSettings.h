// The hook library's side of the profile: HookSettings::readSettings pushes every profile key
// that concerns input (blink and dwell times, stall times, areas, sounds, hooks) into the hook
// library, keeps what the hook thread needs of them, and writes back the keys that are missing,
// so that a profile with fewer keys gets the missing keys' defaults and keeps the user's values.
// The library is reached through HookLibraryControls, which the hook thread implements over the
// loaded library (and tests over a recorder). Used by the hook thread and the GUI thread, one at
// a time (the hook thread's readSettings and setting slots).
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include "Settings.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace ravix {

// The hook library's entry points that the settings use.
class HookLibraryControls {
 public:
  virtual ~HookLibraryControls() = default;
  virtual void setMouseHook(bool on) = 0;
  virtual void setTouchScreenHook(bool on) = 0;
  // HakmarSettings_SetValue / GetValue: 0 on success.
  virtual int setValue(const QByteArray& name, double value) = 0;
  virtual int getValue(const QByteArray& name, double& value) = 0;
  virtual void setEventQueue(int event, int queue) = 0;
  virtual void setBlinkClickSounds(bool on) = 0;
  virtual void setDwellClickSounds(bool on) = 0;
  virtual void setDwellMovementLock(bool on) = 0;
  virtual void disableExeDwell(const QByteArray& executable) = 0;
  virtual void setOutputRect(int left, int top, int right, int bottom) = 0;
  virtual void setEyesToUseForEvent(int eyes, int event) = 0;
  virtual void setGazeBoundary(double left, double top, double right, double bottom) = 0;
  virtual void setEyeClickPixelTrimming(int left, int top, int width, int height) = 0;
  virtual void setUseCustomInfo(bool on) = 0;
};

class HookSettings {
 public:
  // Reads whether the mouse and touch-screen hooks are wanted ("enable_mouse_hook",
  // "enable_touch_screen_hook", default true) from the profile; the hook thread starts them.
  explicit HookSettings(HookLibraryControls& library);

  // Reads the current profile (default Settings) into the library and this object; writes the
  // missing keys the library relies on. The hook thread asks the device thread to reload its
  // own settings first. The Windows wheel-scroll registry keys have no counterpart and are not
  // read. `screenGeometry` gives a ScreenId's geometry on the calling thread.
  void readSettings(const std::function<QRect(int screenId)>& screenGeometry);

  // The library value and the profile value in one step: under "Blink/" + name when the name
  // contains "blink", "Eye_Dwell/" + name when it contains "eye_dwell", else the name itself.
  // A value the library refuses (out of its range, not a number) is not kept: the profile gets
  // the value the library holds instead (or loses the key when the library cannot tell it). A
  // library that is missing refuses nothing: the profile keeps the value.
  void setSetting(const QString& name, double value);
  // HakmarSettings_GetValue; a failure is logged and leaves `value` as the library left it.
  void getSetting(const QString& name, double& value);

  void enableBlinkClick(bool enabled);
  void enableDwellClick(bool enabled);
  void enableBlinkDoubleClick(bool enabled);

  bool mouseHookOn() const { return mouseHookOn_; }
  bool touchHookOn() const { return touchHookOn_; }
  bool throttle() const { return throttle_; }
  bool parkWhenIdle() const { return parkWhenIdle_; }
  QPoint parkPosition() const { return parkPosition_; }
  int idleTimeMs() const { return idleTimeMs_; }

 private:
  void readHooks(Settings& profile);
  void readBlink(Settings& profile);
  void readDwell(Settings& profile);
  void readAreas(Settings& profile, const std::function<QRect(int screenId)>& screenGeometry);

  HookLibraryControls& library_;
  bool mouseHookOn_ = false;
  bool touchHookOn_ = false;
  bool blinkSoundsOn_ = false;
  bool dwellSoundsOn_ = false;
  bool parkWhenIdle_ = false;
  QPoint parkPosition_{-1, -1};    // pixels
  QPoint parkingPercent_{0, 100};  // percent of the screen, as the profile holds it
  int idleTimeMs_ = 750;
  int appliedScreen_ = -2;
  QRect gazeBoundary_;
  QRect trimmedPixels_;
  bool throttle_ = true;
};

}  // namespace ravix
