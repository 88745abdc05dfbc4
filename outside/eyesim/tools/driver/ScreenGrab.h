// A picture of the whole X screen, taken as a person looks at it: the root window's pixels at
// one moment, as 32-bit 0x00RRGGBB words. The drivers of the simulated user find calibration
// targets and toolbar buttons in it. One thread at a time per display connection. A driver
// that watches the screen takes its pictures through a ScreenWatcher (below).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <optional>

#include "TargetFinder.h"

namespace eyesim::driver {

class ScreenGrab {
 public:
  // Takes the picture; nothing when the screen cannot be read as 32-bit pixels.
  static std::unique_ptr<ScreenGrab> take(Display* display);
  ~ScreenGrab();
  ScreenGrab(const ScreenGrab&) = delete;
  ScreenGrab& operator=(const ScreenGrab&) = delete;

  // Valid while this object lives.
  ScreenPicture picture() const;

 private:
  explicit ScreenGrab(XImage* image) : image_(image) {}
  XImage* image_;
};

// Pictures of the whole screen one after another, for a driver that watches it: they come
// through one segment of shared memory that the X server writes each picture into (its MIT-SHM
// extension), a single short request per picture. Through the display's socket a picture is
// megabytes that the server and the driver pass in many turns, each turn waiting for the
// processor: on a busy machine that made a driver see a calibration target a second after it
// arrived, where a person sees it at once. Where the server offers no shared memory (a display
// on another machine) the pictures come through the socket. One thread at a time; the display
// stays open while the watcher lives.
class ScreenWatcher {
 public:
  explicit ScreenWatcher(Display* display);
  ~ScreenWatcher();
  ScreenWatcher(const ScreenWatcher&) = delete;
  ScreenWatcher& operator=(const ScreenWatcher&) = delete;

  // The screen now, valid until the next call or this object's end; nothing when the screen
  // cannot be read as 32-bit pixels.
  std::optional<ScreenPicture> take();

 private:
  class SharedImage;
  Display* display_;
  std::unique_ptr<SharedImage> shared_;
  bool sharedRefused_ = false;
  std::unique_ptr<ScreenGrab> plain_;
};

}  // namespace eyesim::driver
