// The one state of the loaded hook library: the engine, which lives as long as the process, and
// the parts that Hakmar_Initialize starts and Hakmar_CleanUp stops (the X desktop, the X input
// thread) together with the device gaze source and the switches the entry points keep.
#pragma once

#include <memory>
#include <mutex>

#include "DeviceGazeSource.h"
#include "Engine.h"
#include "x11/X11Desktop.h"
#include "x11/X11InputHooks.h"

namespace hakmar {

// Thread-safe. Never destroyed: the front end's threads may call in until the process ends.
class HakmarLibrary {
 public:
  static HakmarLibrary& instance();

  Engine& engine() { return engine_; }
  DeviceGazeSource& gaze() { return gaze_; }

  // HakmarResult.
  int initialize();
  int cleanUp();
  int state();

  // The running X parts, or null before initialize() and after cleanUp(). Callers keep the
  // pointer for the length of one call, so a concurrent cleanUp() cannot pull it away.
  std::shared_ptr<X11Desktop> desktop();
  std::shared_ptr<X11InputHooks> hooks();

  // Hook switches (HakmarResult).
  int setMouseHook(bool on, bool pseudo);
  int setKeyboardHook(bool on);
  int setHotKeyPolling(bool on);
  int setCursorHidden(bool hidden);
  int setSharingDevice(bool sharing);

  // A test's listener, called on the caller's thread each time Hakmar_Resume has resumed a source
  // (HakmarTest_Set_Resume_Callback); null for none.
  void setResumeListener(void (*listener)(void*), void* user);
  void resumed();

 private:
  HakmarLibrary();

  Engine engine_;
  DeviceGazeSource gaze_;
  std::mutex mutex_;
  std::shared_ptr<X11Desktop> desktop_;
  std::shared_ptr<X11InputHooks> hooks_;
  bool mouseHook_ = false;
  bool pseudoMouseHook_ = false;
  bool sharingDevice_ = false;
  void (*resumeListener_)(void*) = nullptr;
  void* resumeListenerUser_ = nullptr;
};

}  // namespace hakmar
