// A window that comes up under the person's gaze (see PopUpWindow.h).
#include "PopUpWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <thread>
#include <utility>

namespace eyesim::driver {
namespace {

double monotonicMs() {
  // Milliseconds of the steady clock, used as a timestamp that can be compared with others taken
  // in the same process.
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The child of the root that holds `window` (its frame when managed, itself otherwise).
Window topLevelOf(Display* display, Window window) {
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  // Climbs the parent links until the parent is the root. A managed window is reparented into a
  // frame, so this returns the frame. It returns None once a query fails.
  while (XQueryTree(display, window, &root, &parent, &children, &count)) {
    // Frees the children list on each round, since it is not used.
    if (children) XFree(children);
    if (parent == root || parent == None) return window;
    window = parent;
  }
  return None;
}

}  // namespace

const char* popUpKindName(PopUpKind kind) {
  switch (kind) {
    case PopUpKind::kOverrideRedirect:
      return "an override-redirect window";
    case PopUpKind::kManagedTakingFocus:
      return "a managed window that takes the focus";
    case PopUpKind::kManagedWithoutFocus:
      return "a managed window that takes no focus";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

std::optional<PopUpWindow> PopUpWindow::create(PopUpKind kind, const PixelRect& place,
                                               std::string* whyNot) {
  // Each pop-up opens its own display connection and closes it in its destructor.
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    if (whyNot) *whyNot = "the pop-up window found no display ($DISPLAY)";
    return std::nullopt;
  }
  const Window root = DefaultRootWindow(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = kind == PopUpKind::kOverrideRedirect ? True : False;
  attributes.background_pixel = 0xC86414;  // orange, unlike anything of the programs
  // Selects button presses at creation, so that presses() can read them from this connection's
  // queue.
  attributes.event_mask = ButtonPressMask | StructureNotifyMask;
  const Window window =
      XCreateWindow(display, root, place.xPix, place.yPix, static_cast<unsigned>(place.widthPix),
                    static_cast<unsigned>(place.heightPix), 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XStoreName(display, window, "eyesim pop-up");
  // Where the journey puts it, also under a window manager.
  XSizeHints size{};
  // Makes the minimum and maximum sizes equal the wanted size and marks the position as
  // user-given. This asks a window manager to keep both the place and the size.
  size.flags = USPosition | USSize | PMinSize | PMaxSize;
  size.x = place.xPix;
  size.y = place.yPix;
  size.width = size.min_width = size.max_width = place.widthPix;
  size.height = size.min_height = size.max_height = place.heightPix;
  XSetWMNormalHints(display, window, &size);
  XWMHints hints{};
  hints.flags = InputHint;
  // An input hint of False asks the window manager not to give the window focus.
  hints.input = kind == PopUpKind::kManagedWithoutFocus ? False : True;
  XSetWMHints(display, window, &hints);
  // Creates the window on the server but leaves it unmapped; showOver maps it.
  XSync(display, False);
  return PopUpWindow(display, window);
}

// Leaves the moved-from object with a null display, so its destructor releases nothing.
PopUpWindow::PopUpWindow(PopUpWindow&& other) noexcept
    : display_(std::exchange(other.display_, nullptr)),
      window_(std::exchange(other.window_, 0)),
      presses_(std::move(other.presses_)) {}

PopUpWindow::~PopUpWindow() {
  if (!display_) return;
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

std::optional<double> PopUpWindow::showOver(int xPix, int yPix, std::chrono::milliseconds limit,
                                            std::string* whyNot) {
  // Maps the window on top of its siblings, then waits until it actually covers the point.
  XMapRaised(display_, window_);
  XSync(display_, False);
  return waitOnTopAt(xPix, yPix, limit, whyNot);
}

std::optional<double> PopUpWindow::moveOver(const PixelRect& place, int xPix, int yPix,
                                            std::chrono::milliseconds limit, std::string* whyNot) {
  // Only the position of `place` is used; the window keeps the size it was created with.
  XMoveWindow(display_, window_, place.xPix, place.yPix);
  XRaiseWindow(display_, window_);
  XSync(display_, False);
  return waitOnTopAt(xPix, yPix, limit, whyNot);
}

void PopUpWindow::hide() {
  // Unmaps the window but keeps it, so showOver can bring it back.
  XUnmapWindow(display_, window_);
  XSync(display_, False);
}

std::optional<double> PopUpWindow::waitOnTopAt(int xPix, int yPix, std::chrono::milliseconds limit,
                                               std::string* whyNot) {
  const Window root = DefaultRootWindow(display_);
  const auto end = std::chrono::steady_clock::now() + limit;
  while (true) {
    int x = 0;
    int y = 0;
    Window child = None;
    // Looked up on every round, because a window manager may reparent the window into a frame
    // after it is mapped.
    const Window top = topLevelOf(display_, window_);
    // Translating from root to root reports the root's child that contains the point. When that
    // child is the pop-up's top level, the pop-up lies there, and the time it was first seen there
    // is returned.
    if (XTranslateCoordinates(display_, root, root, xPix, yPix, &x, &y, &child) && child != None &&
        child == top) {
      return monotonicMs();
    }
    if (std::chrono::steady_clock::now() >= end) {
      if (whyNot) {
        *whyNot = "the pop-up window never came to lie at (" + std::to_string(xPix) + ", " +
                  std::to_string(yPix) + ") within " + std::to_string(limit.count()) + " ms";
      }
      return std::nullopt;
    }
    // Checks every 2 ms, so the timestamp trails the moment the window arrived by about that much
    // plus the query time.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::vector<std::pair<int, int>> PopUpWindow::presses() {
  XEvent event;
  // Drains queued presses into `presses_`, which keeps every press since creation and is never
  // cleared; the whole list is returned each time.
  while (XCheckWindowEvent(display_, window_, ButtonPressMask, &event)) {
    presses_.emplace_back(event.xbutton.x_root, event.xbutton.y_root);
  }
  return presses_;
}

}  // namespace eyesim::driver
