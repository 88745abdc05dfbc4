// The X server connection that the window and synthetic-input calls share.
#include "platform/x11/X11Display.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <mutex>
#include <utility>

#include "platform/x11/DisplayLoss.h"
#include "platform/x11/X11ErrorTrap.h"

namespace platform {
namespace {

void initThreadsOnce() {
  static std::once_flag once;
  std::call_once(once, [] { XInitThreads(); });
}

}  // namespace

X11Display::X11Display() : X11Display(std::string()) {}

X11Display::X11Display(const std::string& displayName) {
  initThreadsOnce();
  display_ = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (display_ == nullptr) return;
  surviveDisplayLoss(display_);
  firstRequest_ = XNextRequest(display_);
}

X11Display::~X11Display() { close(); }

bool X11Display::isOpen() const {
  // XCB marks the connection the moment a read or write on it fails, before Xlib's handlers for
  // the loss run; neither call locks anything.
  return display_ != nullptr && xcb_connection_has_error(XGetXCBConnection(display_)) == 0;
}

X11Display::X11Display(X11Display&& other) noexcept
    : display_(std::exchange(other.display_, nullptr)),
      firstRequest_(other.firstRequest_),
      atoms_(std::move(other.atoms_)) {}

X11Display& X11Display::operator=(X11Display&& other) noexcept {
  if (this != &other) {
    close();
    display_ = std::exchange(other.display_, nullptr);
    firstRequest_ = other.firstRequest_;
    atoms_ = std::move(other.atoms_);
  }
  return *this;
}

void X11Display::close() {
  if (isOpen()) {
    XCloseDisplay(display_);
  } else if (display_ != nullptr) {
    // Xlib leaves a broken connection locked for the thread that found the loss, and anyone
    // else's Xlib call on it, XCloseDisplay's too, would wait for ever. Only the socket is closed;
    // Xlib's record of the connection is left as it is and never touched again.
    xcb_disconnect(XGetXCBConnection(display_));
  }
  display_ = nullptr;
  atoms_.clear();
}

std::optional<PixelSize> X11Display::screenSize() const {
  if (!isOpen()) return std::nullopt;
  // The root window's geometry follows a screen resize; the size cached in Xlib's screen record
  // does not.
  X11ErrorTrap trap(display_);
  Window root = None;
  int x = 0;
  int y = 0;
  unsigned int width = 0;
  unsigned int height = 0;
  unsigned int border = 0;
  unsigned int depth = 0;
  if (!XGetGeometry(display_, DefaultRootWindow(display_), &root, &x, &y, &width, &height, &border,
                    &depth) ||
      trap.errorCode() != 0) {
    return std::nullopt;
  }
  return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

unsigned long X11Display::requestsSent() const {
  return isOpen() ? XNextRequest(display_) - firstRequest_ : 0;
}

unsigned long X11Display::rootWindow() const {
  return isOpen() ? DefaultRootWindow(display_) : 0;
}

unsigned long X11Display::atom(std::string_view name) {
  if (!isOpen()) return None;
  std::string key(name);
  if (auto found = atoms_.find(key); found != atoms_.end()) return found->second;
  const Atom atom = XInternAtom(display_, key.c_str(), False);
  if (atom != None) atoms_.emplace(std::move(key), atom);
  return atom;
}

}  // namespace platform
