// Hiding the mouse cursor over the whole screen (XFixes), so a gaze user is not distracted by
// the pointer. The X server shows the cursor again by itself when the hiding connection
// closes, so a program that ends abnormally never leaves the cursor hidden.
#pragma once

#include "platform/x11/X11Result.h"

namespace platform {

class X11Display;

// Ownership: keeps a reference to the display, which must outlive it. Shows the cursor again
// on destruction when it hid it. Not copyable or movable.
// Threads: the display's thread rule applies.
class CursorVisibility {
 public:
  explicit CursorVisibility(X11Display& display);
  ~CursorVisibility();
  CursorVisibility(const CursorVisibility&) = delete;
  CursorVisibility& operator=(const CursorVisibility&) = delete;

  // Hides or shows the cursor. Asking for the state it is already in does nothing and answers
  // Ok. Results: Ok, NoDisplay, NoExtension (no XFixes).
  X11Result setHidden(bool hidden);

  // Whether this object currently hides the cursor.
  bool isHidden() const { return hidden_; }

 private:
  X11Display& display_;
  bool hidden_ = false;
};

}  // namespace platform
