// Start, stop and state of the hook library.
#include "HakmarLibrary.h"

#include "hakmar/Hakmar.h"

namespace hakmar {

// The library is built on the heap and never deleted, so no static destructor runs at process exit
// while front-end threads may still call in. A function-local static is initialised once, even
// when several threads call in at the same time.
HakmarLibrary& HakmarLibrary::instance() {
  static HakmarLibrary* library = new HakmarLibrary;
  return *library;
}

// engine_ is declared before gaze_, so it is fully built before gaze_ receives a reference to it.
HakmarLibrary::HakmarLibrary() : gaze_(engine_) {}

// Calling this again while desktop_ is set just returns OK. Both X parts must open before either
// is stored. If the hooks fail, the newly opened desktop is released with its local pointer, and
// the library stays uninitialised. The output rectangle is taken from the screen only when none
// was set before, so a rectangle the front end set earlier survives.
int HakmarLibrary::initialize() {
  std::lock_guard lock(mutex_);
  if (desktop_) return HAKMAR_OK;
  std::shared_ptr<X11Desktop> desktop = X11Desktop::open();
  if (!desktop) return HAKMAR_NO_DISPLAY;
  std::unique_ptr<X11InputHooks> hooks = X11InputHooks::open(engine_, desktop);
  if (!hooks) return HAKMAR_NO_DISPLAY;
  desktop_ = std::move(desktop);
  hooks_ = std::move(hooks);
  engine_.setDesktop(desktop_);
  if (!engine_.hasOutputRect()) engine_.setOutputRect(desktop_->screen());
  return HAKMAR_OK;
}

// Gaze is stopped before the lock is taken. The X parts are swapped out under the lock, so
// concurrent desktop() and hooks() calls get null from then on, while the teardown runs unlocked.
// The hook switches are reset, so a later initialize() starts with both mouse hooks off. A second
// call finds nothing to release and still returns OK.
int HakmarLibrary::cleanUp() {
  gaze_.stopAny();
  std::shared_ptr<X11InputHooks> hooks;
  std::shared_ptr<X11Desktop> desktop;
  {
    std::lock_guard lock(mutex_);
    hooks.swap(hooks_);
    desktop.swap(desktop_);
    mouseHook_ = pseudoMouseHook_ = false;
  }
  engine_.setMouseHook(false, false);
  engine_.setKeyboardHook(false);
  engine_.setHotKeyPolling(false);
  engine_.endZoom();
  engine_.setDesktop(nullptr);
  hooks.reset();  // stops the input thread and releases the grabs
  if (desktop) desktop->setCursorHidden(false);
  return HAKMAR_OK;
}

// Eye paused is reported only when both clicks and movement of the eye source are paused.
int HakmarLibrary::state() {
  std::lock_guard lock(mutex_);
  int bits = 0;
  if (desktop_) bits |= HAKMAR_STATE_INITIALIZED;
  if (engine_.mouseHookOn()) bits |= HAKMAR_STATE_MOUSE_HOOK;
  if (engine_.keyboardHookOn()) bits |= HAKMAR_STATE_KEYBOARD_HOOK;
  if (engine_.hotKeyPollingOn()) bits |= HAKMAR_STATE_HOT_KEY_POLLING;
  if (desktop_ && desktop_->isCursorHidden()) bits |= HAKMAR_STATE_CURSOR_HIDDEN;
  if (gaze_.isRunning()) bits |= HAKMAR_STATE_DEVICE_HOOK;
  if (engine_.gate().clicksPaused(HAKMAR_SOURCE_EYE) &&
      engine_.gate().movementPaused(HAKMAR_SOURCE_EYE)) {
    bits |= HAKMAR_STATE_EYE_PAUSED;
  }
  if (engine_.isZooming()) bits |= HAKMAR_STATE_ZOOMING;
  if (sharingDevice_) bits |= HAKMAR_STATE_SHARING_DEVICE;
  return bits;
}

std::shared_ptr<X11Desktop> HakmarLibrary::desktop() {
  std::lock_guard lock(mutex_);
  return desktop_;
}

std::shared_ptr<X11InputHooks> HakmarLibrary::hooks() {
  std::lock_guard lock(mutex_);
  return hooks_;
}

// The real and pseudo switches are kept apart. X watches the mouse while either is on, and the
// engine runs in pseudo mode only while the real one is off. Example: both on gives watch true and
// engine (true, false); turning the real one off then gives (true, true).
int HakmarLibrary::setMouseHook(bool on, bool pseudo) {
  std::lock_guard lock(mutex_);
  if (!hooks_) return HAKMAR_NOT_INITIALIZED;
  (pseudo ? pseudoMouseHook_ : mouseHook_) = on;
  hooks_->watchMouse(mouseHook_ || pseudoMouseHook_);
  // The real mouse hook wins over the pseudo one.
  engine_.setMouseHook(mouseHook_ || pseudoMouseHook_, !mouseHook_);
  return HAKMAR_OK;
}

// The copy returned by hooks() keeps the input hooks alive for this call without holding mutex_.
int HakmarLibrary::setKeyboardHook(bool on) {
  std::shared_ptr<X11InputHooks> hooks = this->hooks();
  if (!hooks) return HAKMAR_NOT_INITIALIZED;
  engine_.setKeyboardHook(on);
  hooks->watchKeyboard(on);
  return HAKMAR_OK;
}

// The hooks are checked only to require initialize(); polling itself lives in the engine.
int HakmarLibrary::setHotKeyPolling(bool on) {
  if (!hooks()) return HAKMAR_NOT_INITIALIZED;
  engine_.setHotKeyPolling(on);
  return HAKMAR_OK;
}

int HakmarLibrary::setCursorHidden(bool hidden) {
  std::shared_ptr<X11Desktop> desktop = this->desktop();
  if (!desktop) return HAKMAR_NOT_INITIALIZED;
  return desktop->setCursorHidden(hidden) ? HAKMAR_OK : HAKMAR_FAILED;
}

int HakmarLibrary::setSharingDevice(bool sharing) {
  std::lock_guard lock(mutex_);
  sharingDevice_ = sharing;
  return HAKMAR_OK;
}

void HakmarLibrary::setResumeListener(void (*listener)(void*), void* user) {
  std::lock_guard lock(mutex_);
  resumeListener_ = listener;
  resumeListenerUser_ = user;
}

// The listener is copied under the lock and called outside it, so the listener may call back into
// the library without blocking on the non-recursive mutex.
void HakmarLibrary::resumed() {
  void (*listener)(void*) = nullptr;
  void* user = nullptr;
  {
    std::lock_guard lock(mutex_);
    listener = resumeListener_;
    user = resumeListenerUser_;
  }
  if (listener) listener(user);
}

}  // namespace hakmar
