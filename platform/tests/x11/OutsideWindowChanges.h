// Test support: what another program can do to the program under test on its own connection to
// the X server, without the program's leave: unmap, move or destroy one of its windows, put one
// into a window of its own, or hold the pointer.
#pragma once

#include <memory>

#include "platform/x11/PixelGeometry.h"
#include "platform/x11/WindowId.h"

namespace platform::x11test {

// Unmaps `window` as another client would; true once the server has done it.
bool unmapFromOutside(WindowId window);

// Moves `window` to `topLeft` (root coordinates) as another client would; true once the server
// has done it.
bool moveFromOutside(WindowId window, PixelPoint topLeft);

// Destroys `window` as another client would; true once the server has done it.
bool destroyFromOutside(WindowId window);

// Another client with a small shown window of its own (bypassing any window manager), into
// which it can put a window of the program under test. Its window goes with it.
class OutsideParentWindow {
 public:
  OutsideParentWindow(PixelPoint topLeft, PixelSize size);
  ~OutsideParentWindow();
  OutsideParentWindow(const OutsideParentWindow&) = delete;
  OutsideParentWindow& operator=(const OutsideParentWindow&) = delete;

  // True when its window was made and shown.
  bool ready() const;
  WindowId window() const;
  // Puts `child` into its window at `at` (coordinates in its window); true once the server has
  // done it.
  bool adopt(WindowId child, PixelPoint at);

 private:
  struct Client;
  std::unique_ptr<Client> client_;
};

// Another client that holds the pointer (an active grab on its own window) from its
// construction until release() or its end.
class PointerHeldOutside {
 public:
  PointerHeldOutside();
  ~PointerHeldOutside();
  PointerHeldOutside(const PointerHeldOutside&) = delete;
  PointerHeldOutside& operator=(const PointerHeldOutside&) = delete;

  // True while it holds the pointer.
  bool held() const { return held_; }
  // Lets the pointer go; true once the server has done it.
  bool release();

 private:
  struct Client;
  std::unique_ptr<Client> client_;
  bool held_ = false;
};

}  // namespace platform::x11test
