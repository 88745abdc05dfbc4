// Finding top-level windows and reading their titles and places: the tracker's and front end's
// "find the window titled ..." look-ups. Under a window manager the search looks at the
// application's own (client) window inside each frame, so the id found is the one the application
// knows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/x11/PixelGeometry.h"
#include "platform/x11/WindowId.h"

namespace platform {

class X11Display;

// The window's title as UTF-8: _NET_WM_NAME, else WM_NAME (Latin-1 and compound text are
// converted). Empty when the window has neither, names no window, or there is no display.
std::optional<std::string> windowTitle(X11Display& display, WindowId window);

// The top-level client windows of the screen, topmost first: for each child of the root window
// its client (the descendant that carries WM_STATE, or the child itself when none does).
// Windows destroyed while the tree is walked are left out. Empty when there is no display.
std::vector<WindowId> topLevelWindows(X11Display& display);

// Where a window lies on the screen: its top-left corner in screen (root) coordinates, its size,
// and whether it is viewable (mapped, and every ancestor too).
struct WindowPlacement {
  PixelPoint topLeft;
  PixelSize size;
  bool viewable = false;
};

// The window's placement; empty when it names no window or there is no display.
std::optional<WindowPlacement> windowPlacement(X11Display& display, WindowId window);

// The top-level window that lies at a screen point, as the pointer there would find it: the
// root's child (a managed window's frame, an override-redirect window), windows that take no
// input there looked through. kNoWindow when none lies there (the bare root), the point is off
// the screen, or there is no display. One round trip.
WindowId rootChildAt(X11Display& display, PixelPoint point);

// The topmost top-level window whose title equals titleUtf8 exactly (byte for byte in UTF-8,
// case-sensitive), mapped or not; kNoWindow when none has it or there is no display.
WindowId findTopLevelWindowByTitle(X11Display& display, std::string_view titleUtf8);

}  // namespace platform
