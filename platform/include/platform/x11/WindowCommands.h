// Window-manager commands on another program's top-level window, as the front end's window
// buttons give them: minimise, maximise and restore, the window's state, showing the desktop and
// a repaint. Through the window manager (EWMH and ICCCM requests) when one runs; what a window
// manager does with a request happens shortly after the call returns.
#pragma once

#include <optional>

#include "platform/x11/WindowId.h"
#include "platform/x11/X11Result.h"

namespace platform {

class X11Display;

struct WindowState {
  // Iconified: _NET_WM_STATE_HIDDEN, or ICCCM's WM_STATE IconicState.
  bool minimised = false;
  // Maximised both ways: _NET_WM_STATE_MAXIMIZED_VERT and _NET_WM_STATE_MAXIMIZED_HORZ.
  bool maximised = false;
  // The window may be maximised and resized: the window manager's _NET_WM_ALLOWED_ACTIONS lists
  // both maximise actions when it publishes the list; without the list, the window's
  // WM_NORMAL_HINTS do not fix its size (equal minimum and maximum).
  bool resizable = true;
};

// The window's state; empty when it names no window or there is no display.
std::optional<WindowState> windowStateOf(X11Display& display, WindowId window);

// Iconifies the window: ICCCM's WM_CHANGE_STATE request under a window manager, else the window
// is unmapped. Results: Ok (asked), NoDisplay, NoSuchWindow, Failed (the request was refused).
X11Result minimiseWindow(X11Display& display, WindowId window);

// Maximises the window both ways through _NET_WM_STATE. Results: Ok (asked), NoDisplay,
// NoSuchWindow, Failed (no window manager that supports the request).
X11Result maximiseWindow(X11Display& display, WindowId window);

// Shows the window in its normal state: a minimised window is shown again and made active, a
// maximised one returns to its size before. Results: Ok (asked or nothing to do), NoDisplay,
// NoSuchWindow, Failed.
X11Result restoreWindow(X11Display& display, WindowId window);

// Turns the window manager's "show the desktop" mode (_NET_SHOWING_DESKTOP) on when it is off
// and off when it is on. Results: Ok (asked), NoDisplay, Failed (no window manager that
// supports the mode).
X11Result toggleShowingDesktop(X11Display& display);

// Asks the window to repaint all of itself (an Expose of its whole area). Results: Ok,
// NoDisplay, NoSuchWindow.
X11Result redrawWindow(X11Display& display, WindowId window);

}  // namespace platform
