// Outcome of the window and synthetic-input calls of the X11 platform layer. Every call that can
// fail answers one of these instead of an error number, so callers can log and degrade.
#pragma once

#include <string_view>

namespace morvane::platform {

enum class X11Result {
  kOk,             // the request was carried out and the server has processed it
  kNoDisplay,      // the X11Display is not connected (no $DISPLAY, server unreachable)
  kNoSuchWindow,   // the window id is 0 or names no window (it may have been destroyed)
  kNoExtension,    // the server lacks the extension the call needs (XTest, XFixes)
  kUnknownKey,     // a virtual-key code with no X keysym, or no key on the current layout
  kFailed,         // the server refused the request (for example a grab or focus rule)
};

// A short English name of the result for logs ("ok", "no display", ...).
std::string_view toString(X11Result result);

}  // namespace morvane::platform
