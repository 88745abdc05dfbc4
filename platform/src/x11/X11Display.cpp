// The X server connection that the window and synthetic-input calls share.
#include "platform/x11/X11Display.h"

#include <X11/Xlib.h>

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
  if (display_ != nullptr) XCloseDisplay(display_);
  display_ = nullptr;
  atoms_.clear();
}

std::optional<PixelSize> X11Display::screenSize() const {
  if (display_ == nullptr) return std::nullopt;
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
  return display_ == nullptr ? 0 : XNextRequest(display_) - firstRequest_;
}

unsigned long X11Display::rootWindow() const {
  return display_ == nullptr ? 0 : DefaultRootWindow(display_);
}

unsigned long X11Display::atom(std::string_view name) {
  if (display_ == nullptr) return None;
  std::string key(name);
  if (auto found = atoms_.find(key); found != atoms_.end()) return found->second;
  const Atom atom = XInternAtom(display_, key.c_str(), False);
  if (atom != None) atoms_.emplace(std::move(key), atom);
  return atom;
}

}  // namespace platform
