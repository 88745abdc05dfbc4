// The small window the simulated user dwells on to show a gaze click: a blue square, by default
// in the screen's lower right quarter (override-redirect, so the window manager neither places nor
// decorates it), raised over every other window while it exists. It reports the first complete
// click in it (a press and a release of the same button) with the press's screen position.
// One thread; the display connection outlives the window.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>

namespace eyesim::driver {

struct WindowClick {
  int xPix = 0;
  int yPix = 0;
  unsigned int button = 0;  // X button number: 1 left, 2 middle, 3 right.
};

class DwellWindow {
 public:
  static constexpr int kSidePix = 160;

  // Its middle at these fractions of the screen's width and height (by default in the middle of
  // the lower right quarter).
  explicit DwellWindow(Display* display, double xFraction = 0.75, double yFraction = 0.75);
  ~DwellWindow();
  DwellWindow(const DwellWindow&) = delete;
  DwellWindow& operator=(const DwellWindow&) = delete;

  Window window() const { return window_; }
  double centreXPix() const { return xPix_ + kSidePix / 2.0; }
  double centreYPix() const { return yPix_ + kSidePix / 2.0; }

  // Waits until `end` for a press and a release of the same button in the window; nothing when
  // none came by then.
  std::optional<WindowClick> waitForClick(std::chrono::steady_clock::time_point end);

 private:
  Display* display_;
  Window window_ = 0;
  int xPix_ = 0;
  int yPix_ = 0;
};

// The name of an X button for a person: "left", "middle", "right" or "other".
const char* buttonName(unsigned int button);

}  // namespace eyesim::driver
