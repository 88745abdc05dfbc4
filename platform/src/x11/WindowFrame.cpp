// Frame extents from _NET_FRAME_EXTENTS, and moving a window by its frame through
// _NET_MOVERESIZE_WINDOW (or a plain configure request).
#include "platform/x11/WindowFrame.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "X11Property.h"
#include "X11WindowTree.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"

namespace platform {
namespace {

// Upper bound for each frame side. Larger values, including negatives that wrapped to huge
// unsigned values, discard the whole property.
constexpr unsigned long kMaxFrameSidePix = 4096;
// _NET_MOVERESIZE_WINDOW flags: north-west gravity, x, y, width and height given, the request
// made on the person's behalf.
constexpr unsigned long kNorthWestGravity = 1;
// Bits 8 to 11 mark x, y, width and height as present. Gravity sits in the low byte and the source
// in bits 12 and 13, so the full flags word is 0x2F01.
constexpr unsigned long kAllFourGiven = (1UL << 8) | (1UL << 9) | (1UL << 10) | (1UL << 11);
constexpr unsigned long kSourceUserFlag = 2UL << 12;

// A signed pixel value as a format-32 data word.
unsigned long asWord(int value) { return static_cast<unsigned long>(static_cast<long>(value)); }

}  // namespace

// Gives nullopt only for a closed display or a missing window. A missing, short or out-of-range
// property gives zero extents, so callers treat the window as unframed. The four items are used in
// the property's order.
std::optional<FrameExtents> frameExtentsOf(X11Display& display, WindowId window) {
  if (!display.isOpen() || window == kNoWindow) return std::nullopt;
  if (!windowAttributes(display, window)) return std::nullopt;
  const auto sides =
      readLongProperty(display, window, display.atom("_NET_FRAME_EXTENTS"), XA_CARDINAL);
  if (!sides || sides->size() < 4) return FrameExtents{};
  // Items are 32-bit values: a negative width arrives as a huge one.
  if (std::any_of(sides->begin(), sides->begin() + 4,
                  [](unsigned long side) { return side > kMaxFrameSidePix; })) {
    return FrameExtents{};
  }
  return FrameExtents{static_cast<int>((*sides)[0]), static_cast<int>((*sides)[1]),
                      static_cast<int>((*sides)[2]), static_cast<int>((*sides)[3])};
}

// The frame is the client area grown by the extents. For example, a client at (100,80) of 640x480
// with left 2, right 2, top 30, bottom 2 gives a frame at (98,50) of 644x512.
std::optional<PixelRect> windowFrameRect(X11Display& display, WindowId window) {
  const auto placement = windowPlacement(display, window);
  if (!placement) return std::nullopt;
  const FrameExtents frame = frameExtentsOf(display, window).value_or(FrameExtents{});
  return PixelRect{
      {placement->topLeft.xPix - frame.leftPix, placement->topLeft.yPix - frame.topPix},
      {placement->size.widthPix + frame.leftPix + frame.rightPix,
       placement->size.heightPix + frame.topPix + frame.bottomPix}};
}

// The client size is the frame size minus the extents, clamped to at least 1. For example, a
// 644x512 frame with the extents above gives 640x480. With north-west gravity, the window manager
// places the frame's corner at the given point.
X11Result moveResizeWindowFrame(X11Display& display, WindowId window, const PixelRect& frame) {
  if (!display.isOpen()) return X11Result::NoDisplay;
  const auto extents = frameExtentsOf(display, window);
  if (!extents) return X11Result::NoSuchWindow;
  const int width = std::max(1, frame.size.widthPix - extents->leftPix - extents->rightPix);
  const int height = std::max(1, frame.size.heightPix - extents->topPix - extents->bottomPix);
  const Atom moveResize = display.atom("_NET_MOVERESIZE_WINDOW");
  if (windowManagerSupports(display, moveResize)) {
    const bool sent = sendToWindowManager(
        display, window, moveResize,
        {kNorthWestGravity | kAllFourGiven | kSourceUserFlag, asWord(frame.topLeft.xPix),
         asWord(frame.topLeft.yPix), asWord(width), asWord(height)});
    // Any failure to deliver the request is reported as NoSuchWindow.
    return sent ? X11Result::Ok : X11Result::NoSuchWindow;
  }
  // Without _NET_MOVERESIZE_WINDOW support, the client window itself is placed at the frame's
  // top-left.
  X11ErrorTrap trap(display.native());
  XMoveResizeWindow(display.native(), window, frame.topLeft.xPix, frame.topLeft.yPix,
                    static_cast<unsigned>(width), static_cast<unsigned>(height));
  const int error = trap.sync();
  if (error == BadWindow) return X11Result::NoSuchWindow;
  return error == 0 ? X11Result::Ok : X11Result::Failed;
}

}  // namespace platform
