// Keeping a window above the others (_NET_WM_STATE_ABOVE), as the tracker's tool panel and the
// front end's toolbars are kept on top.
#pragma once

#include <optional>

#include "platform/x11/WindowId.h"
#include "platform/x11/X11Result.h"

namespace platform {

class X11Display;

// Turns keeping the window on top on or off. For a shown window under a window manager the
// request goes to the window manager, which changes the window's _NET_WM_STATE shortly after
// the call returns; for a window not yet shown (or without a window manager) the window's
// _NET_WM_STATE is edited directly, and a window manager honours it when the window is shown.
// Results: Ok, NoDisplay, NoSuchWindow.
X11Result setKeptAbove(X11Display& display, WindowId window, bool above);

// Whether the window's _NET_WM_STATE holds _NET_WM_STATE_ABOVE. Empty when the window does not
// exist or there is no display.
std::optional<bool> isKeptAbove(X11Display& display, WindowId window);

}  // namespace platform
