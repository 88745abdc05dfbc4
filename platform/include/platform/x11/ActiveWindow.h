// The active (foreground) window and making a window active, as the tracker's single-instance
// start and the front end's foreground check need them. Through the window manager (EWMH
// _NET_ACTIVE_WINDOW) when one runs, else through the X input focus. Asking a window to close,
// as the user does with the close button of its title bar.
#pragma once

#include "platform/x11/WindowId.h"
#include "platform/x11/X11Result.h"

namespace platform {

class X11Display;

// The active top-level client window: the window manager's _NET_ACTIVE_WINDOW when a
// window manager runs, while that window is one the window manager manages (not one that has
// gone, nor a new window with a gone one's id that it has not taken over yet); otherwise the
// top-level client window that holds the input focus. kNoWindow when nothing is active or there
// is no display.
WindowId activeWindow(X11Display& display);

// Asks for the window to become active. With a window manager that supports _NET_ACTIVE_WINDOW
// the request goes to it (as a user's request, so focus-stealing prevention does not refuse it)
// and the change happens shortly after the call returns; without one the window is raised and
// given the input focus at once. Results: Ok (requested or done), NoDisplay, NoSuchWindow,
// Failed (without a window manager: the window is not viewable).
X11Result activateWindow(X11Display& display, WindowId window);

// Asks the window to close as its title bar's close button does: through the window manager
// (_NET_CLOSE_WINDOW) when it supports that, else with the WM_DELETE_WINDOW protocol message
// sent to the window itself. The program decides what a close means (it may ask first). The
// desktop, a panel (EWMH types Desktop and Dock) and the root window are never asked: closing
// them would leave the person without a desktop. Results: Ok (asked), NoDisplay, NoSuchWindow,
// Refused (the desktop, a panel or the root), Failed (the message could not be sent).
X11Result requestWindowClose(X11Display& display, WindowId window);

// Sends the WM_DELETE_WINDOW protocol message straight to `window`, as any X client can, without
// the window manager and without regard to the window's type. Results: Ok (sent), NoDisplay,
// NoSuchWindow, Failed (the message could not be sent).
X11Result sendDeleteWindowMessage(X11Display& display, WindowId window);

}  // namespace platform
