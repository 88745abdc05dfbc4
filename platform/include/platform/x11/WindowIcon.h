// The picture a window names as its icon (EWMH _NET_WM_ICON), for the front end's toolbar that
// shows the active program.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/x11/PixelGeometry.h"
#include "platform/x11/WindowId.h"

namespace platform {

class X11Display;

// One icon: row after row of 32-bit ARGB pixels (alpha in the top byte, not premultiplied).
struct WindowIcon {
  PixelSize size;
  std::vector<std::uint32_t> argb;
};

// The largest of the icons in the window's _NET_WM_ICON. An entry whose size is 0, more than
// 1024 pixels on a side, or larger than what follows it in the property ends the list: the
// icons before it still count. Empty when the window has no usable icon, names no window, or
// there is no display.
std::optional<WindowIcon> windowIconOf(X11Display& display, WindowId window);

}  // namespace platform
