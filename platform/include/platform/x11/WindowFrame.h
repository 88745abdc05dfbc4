// A window as the person sees it: the client window with the frame (title bar and borders) that
// the window manager draws around it. The front end's resize buttons place windows by their
// frames, so that a half-screen window's title bar is on the screen too.
#pragma once

#include <optional>

#include "platform/x11/PixelGeometry.h"
#include "platform/x11/WindowId.h"
#include "platform/x11/X11Result.h"

namespace platform {

class X11Display;

// The widths of the frame on each side of the client window, in pixels.
struct FrameExtents {
  int leftPix = 0;
  int rightPix = 0;
  int topPix = 0;
  int bottomPix = 0;
  friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// The window manager's _NET_FRAME_EXTENTS of the window; all zero when it has none (no window
// manager, or an undecorated window) or gives an implausible width (negative, or more than
// 4096 pixels on a side). Empty when it names no window or there is no display.
std::optional<FrameExtents> frameExtentsOf(X11Display& display, WindowId window);

// The window's frame rectangle in screen coordinates: the client's placement grown by its frame
// extents. Empty when it names no window or there is no display.
std::optional<PixelRect> windowFrameRect(X11Display& display, WindowId window);

// Moves and sizes the window so that its frame covers `frame`: the client gets the frame's size
// less the extents (at least 1 x 1). Under a window manager that supports it the request is
// _NET_MOVERESIZE_WINDOW on the person's behalf (north-west gravity: the frame's top-left corner
// goes to the point); otherwise the client is configured directly, which a window manager
// interprets the same way. Results: Ok (asked), NoDisplay, NoSuchWindow, Failed.
X11Result moveResizeWindowFrame(X11Display& display, WindowId window, const PixelRect& frame);

}  // namespace platform
