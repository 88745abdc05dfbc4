// A picture of the whole X screen, taken as a person looks at it: the root window's pixels at
// one moment, as 32-bit 0x00RRGGBB words. The drivers of the simulated user find calibration
// targets and toolbar buttons in it. One thread at a time per display connection.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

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

}  // namespace eyesim::driver
