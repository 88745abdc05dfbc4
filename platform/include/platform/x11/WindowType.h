// The kind of a window as EWMH names it (_NET_WM_WINDOW_TYPE): how the front end tells the
// desktop and panels from application windows, and how it marks its own tool windows.
#pragma once

#include <optional>

#include "platform/x11/WindowId.h"
#include "platform/x11/X11Result.h"

namespace platform {

class X11Display;

enum class WindowType {
  Normal,
  Desktop,
  Dock,
  Toolbar,
  Menu,
  Utility,
  Splash,
  Dialog,
  DropdownMenu,
  PopupMenu,
  Tooltip,
  Notification,
  Combo,
  Dnd,
};

// The first type in the window's _NET_WM_WINDOW_TYPE list that this enum knows. A window
// without the property (or with only unknown types) is Dialog when it is transient for
// another window and Normal otherwise, as EWMH says. Empty when the window does not exist or
// there is no display.
std::optional<WindowType> windowTypeOf(X11Display& display, WindowId window);

// Sets the window's _NET_WM_WINDOW_TYPE to the one type. Window managers read it when the
// window is mapped, so set it before showing the window. Results: Ok, NoDisplay,
// NoSuchWindow.
X11Result setWindowType(X11Display& display, WindowId window, WindowType type);

}  // namespace platform
