// The desktop of the hook library on X11: its own X connection for everything it does to the
// screen (moves, clicks, wheel turns and keys through the platform layer's synthetic input;
// XFixes cursor hiding) and asks of it
// (cursor, modifiers, whose window lies at a point). It remembers the input it sent for a moment,
// so that the input hooks can tell the library's own input from the person's.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "Desktop.h"
#include "OwnInputEchoes.h"
#include "platform/x11/SyntheticInput.h"
#include "platform/x11/X11Display.h"

namespace hakmar {

// Thread-safe (one lock around the connection).
class X11Desktop final : public Desktop {
 public:
  // Connects to $DISPLAY; null when there is no X server or it lacks XTest or XFixes.
  static std::shared_ptr<X11Desktop> open();
  ~X11Desktop() override;
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  RectPix screen() override;
  bool moveCursor(PointPix point) override;
  std::optional<PointPix> cursorPosition() override;
  bool buttons(std::optional<PointPix> at, const std::vector<ButtonStep>& steps) override;
  bool wheel(bool horizontal, int notches) override;
  int key(VKeyCode key, bool press) override;
  std::int32_t modifiers() override;
  WindowOwner ownerAt(PointPix point, std::uintptr_t ignoredWindow) override;
  std::uintptr_t topLevelAt(PointPix point, std::uintptr_t ignoredWindow) override;

  // Hides the cursor everywhere, or shows it again. False without XFixes.
  bool setCursorHidden(bool hidden);
  bool isCursorHidden() const;

  // Whether input the library sent itself is recognised (on by default).
  void setOwnInputRecognition(bool on);
  // True when the library sent this button press or release, or this key (by X keycode) press
  // or release, and the input thread has not long read past it (OwnInputEchoes.h). Each sent
  // press or release answers once for its raw event and (keys) once for the event of a grab, so
  // a real click right after the library's own is still seen.
  bool isOwnButton(int xButton, bool press);
  bool isOwnKey(unsigned keycode, bool press, bool viaGrab);
  // True when the pointer at this position, read by a query begun at `queriedMs`, may stand where
  // the library put it (OwnInputEchoes.h).
  bool isOwnPosition(PointPix position, double queriedMs);
  // The input thread read everything the server had sent it: from `beganMs` to now.
  void inputDrained(double beganMs);

 private:
  explicit X11Desktop(platform::X11Display display);
  PointPix clampToScreen(PointPix point);
  struct CachedOwner {
    Window client;
    WindowOwner owner;
    double untilMs;
  };
  CachedOwner describe(Window topLevel);
  Window windowAt(PointPix point, std::uintptr_t ignoredWindow);
  // Whether the window's input and bounding shapes hold the point (true without the extension).
  bool takesInputAt(Window window, const XWindowAttributes& attributes, PointPix point);

  mutable std::mutex mutex_;
  platform::X11Display x11_;
  platform::SyntheticInput input_;  // the moves, clicks, wheel turns and keys
  Display* display_;
  Window root_;
  bool hasShapes_ = false;
  bool cursorHidden_ = false;
  bool ownInputRecognition_ = true;
  OwnInputEchoes echoes_;
  std::map<Window, CachedOwner> owners_;
};

}  // namespace hakmar
