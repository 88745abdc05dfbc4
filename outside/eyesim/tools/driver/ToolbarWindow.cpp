// Finding an open toolbar window by its place on the screen.
#include "ToolbarWindow.h"

#include <algorithm>

namespace eyesim::driver {
namespace {

// A rect qualifies when it lies wholly on the screen, is at least 40 px each way, touches the edge
// within 1 px, is less than half the screen across the edge, and spans alongPix along it. Example:
// a 1920x1080 screen, Right edge, x=1840 w=80 y=300 h=400, alongPix 500: 1920 >= 1919, 80 < 960
// and 300 <= 500 < 700, so true.
bool isToolbarShaped(const PixelRect& r, ScreenEdge edge, double alongPix, int screenW,
                     int screenH) {
  constexpr int kSmallestPix = 40;
  const bool onScreen = r.xPix >= 0 && r.yPix >= 0 && r.xPix + r.widthPix <= screenW &&
                        r.yPix + r.heightPix <= screenH;
  // A window partly off the screen, such as one still sliding in, fails here before any edge test.
  if (!onScreen || r.widthPix < kSmallestPix || r.heightPix < kSmallestPix) return false;
  switch (edge) {
    case ScreenEdge::Left:
      return r.xPix <= 1 && r.widthPix < screenW / 2 && alongPix >= r.yPix &&
             alongPix < r.yPix + r.heightPix;
    case ScreenEdge::Right:
      return r.xPix + r.widthPix >= screenW - 1 && r.widthPix < screenW / 2 && alongPix >= r.yPix &&
             alongPix < r.yPix + r.heightPix;
    case ScreenEdge::Top:
      return r.yPix <= 1 && r.heightPix < screenH / 2 && alongPix >= r.xPix &&
             alongPix < r.xPix + r.widthPix;
    case ScreenEdge::Bottom:
      return r.yPix + r.heightPix >= screenH - 1 && r.heightPix < screenH / 2 &&
             alongPix >= r.xPix && alongPix < r.xPix + r.widthPix;
  }
  // Reached only for a value outside the four enumerators.
  return false;
}

}  // namespace

std::vector<PixelRect> edgeWindows(Display* display, ScreenEdge edge, double alongPix,
                                   Window ignore) {
  const Window root = DefaultRootWindow(display);
  Window rootReturn = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // XQueryTree lists the root's direct children in stacking order, bottom first; when the query
  // fails, no window is listed.
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0) return {};
  const int screenW = DisplayWidth(display, DefaultScreen(display));
  const int screenH = DisplayHeight(display, DefaultScreen(display));
  std::vector<PixelRect> found;
  for (unsigned int i = 0; i < count; ++i) {
    // A window manager's frame or an unmanaged window: either way a child of the root, placed in
    // root coordinates.
    XWindowAttributes attributes{};
    // The ignored window is skipped before asking for its attributes; windows not viewable, or
    // whose attributes cannot be read, are skipped too.
    if (children[i] == ignore || XGetWindowAttributes(display, children[i], &attributes) == 0 ||
        attributes.map_state != IsViewable) {
      continue;
    }
    const PixelRect r{attributes.x, attributes.y, attributes.width, attributes.height};
    if (isToolbarShaped(r, edge, alongPix, screenW, screenH)) found.push_back(r);
  }
  // The list is freed only when XQueryTree allocated one; with no children it can stay null.
  if (children != nullptr) XFree(children);
  return found;
}

// Counts viewable root children that cross the screen edge at alongPix, with no size test and no
// ignored window. Example: Left edge, a window at x=-5, y=100, height 50, alongPix 120: x < 0 and
// 100 <= 120 < 150, so it counts.
int windowsBeyondEdge(Display* display, ScreenEdge edge, double alongPix) {
  const Window root = DefaultRootWindow(display);
  Window rootReturn = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0) return 0;
  const int screenW = DisplayWidth(display, DefaultScreen(display));
  const int screenH = DisplayHeight(display, DefaultScreen(display));
  int found = 0;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(display, children[i], &a) == 0 || a.map_state != IsViewable) continue;
    // Along the left and right edges alongPix is a y and is tested against the window's vertical
    // span; along the top and bottom edges it is an x.
    const bool acrossV = alongPix >= a.y && alongPix < a.y + a.height;
    const bool acrossH = alongPix >= a.x && alongPix < a.x + a.width;
    const bool beyond = (edge == ScreenEdge::Left && a.x < 0 && acrossV) ||
                        (edge == ScreenEdge::Right && a.x + a.width > screenW && acrossV) ||
                        (edge == ScreenEdge::Top && a.y < 0 && acrossH) ||
                        (edge == ScreenEdge::Bottom && a.y + a.height > screenH && acrossH);
    if (beyond) ++found;
  }
  if (children != nullptr) XFree(children);
  return found;
}

std::optional<PixelRect> newestToolbar(const std::vector<PixelRect>& before,
                                       const std::vector<PixelRect>& now) {
  // Rects match only when position and size are all exactly equal; a rect in `now` that matches
  // any rect in `before` counts as old.
  const auto same = [](const PixelRect& a, const PixelRect& b) {
    return a.xPix == b.xPix && a.yPix == b.yPix && a.widthPix == b.widthPix &&
           a.heightPix == b.heightPix;
  };
  std::optional<PixelRect> best;
  for (const PixelRect& r : now) {
    if (std::any_of(before.begin(), before.end(), [&](const PixelRect& b) { return same(r, b); })) {
      continue;
    }
    // Ties on area keep the earlier rect, because the test is strict; when `now` is empty or every
    // rect in it is old, nothing is returned.
    if (!best || r.widthPix * r.heightPix > best->widthPix * best->heightPix) best = r;
  }
  return best;
}

}  // namespace eyesim::driver
