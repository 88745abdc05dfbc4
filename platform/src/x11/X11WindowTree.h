// Walking the X window tree: from a window manager's frame down to the application's client
// window and from any window up to its top-level window.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

namespace platform {

class X11Display;

// The window's attributes (size, map state). Empty when the window is gone.
std::optional<XWindowAttributes> windowAttributes(X11Display& display, Window window);

// The window's children, bottom of the stack first. Empty when the window is gone.
std::optional<std::vector<Window>> childrenOf(X11Display& display, Window window);

// True when the window carries WM_STATE, as a window manager marks each client window it
// manages. False for a window that is gone, or one it has not taken over yet.
bool hasWmState(X11Display& display, Window window);

// The client window of a child of the root: the child itself when it carries WM_STATE, else
// its first descendant that does (the application window inside a window manager's frame);
// when none does (no window manager, or one that has not yet marked a window it is taking
// over), the child itself if it has a title, else its first descendant with a title, else the
// child itself.
Window clientWindowOf(X11Display& display, Window topLevel);

// The child of the root that contains the window (the window itself when it is one). None
// for the root itself or a window that is gone.
Window topLevelAncestorOf(X11Display& display, Window window);

}  // namespace platform
