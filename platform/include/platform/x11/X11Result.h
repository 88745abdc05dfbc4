// Outcome of the window and synthetic-input calls of the X11 platform layer. Every call that can
// fail answers one of these instead of an error number, so callers can log and degrade.
#pragma once

#include <string_view>

namespace platform {

enum class X11Result {
  Ok,            // the request was carried out and the server has processed it
  NoDisplay,     // the X11Display is not connected (no $DISPLAY, server unreachable)
  NoSuchWindow,  // the window id is 0 or names no window (it may have been destroyed)
  NoExtension,   // the server lacks the extension the call needs (XTest, XFixes)
  UnknownKey,    // a virtual-key code with no X keysym, or no key on the current layout
  Failed,        // the server refused the request (for example a grab or focus rule)
  Refused,       // this layer does not do that to this window (closing the desktop or a panel)
};

// A short English name of the result for logs ("ok", "no display", ...).
std::string_view toString(X11Result result);

}  // namespace platform
