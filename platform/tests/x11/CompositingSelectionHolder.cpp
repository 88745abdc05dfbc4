// The compositing manager's stand-in (see CompositingSelectionHolder.h).
#include "CompositingSelectionHolder.h"

#include <X11/Xlib.h>

#include "platform/x11/X11Display.h"

namespace platform::x11test {

CompositingSelectionHolder::CompositingSelectionHolder(const std::string& displayName)
    : display_(std::make_unique<X11Display>(displayName)) {
  Display* native = display_->native();
  if (native == nullptr) return;
  const Window owner = XCreateSimpleWindow(native, display_->rootWindow(), 0, 0, 1, 1, 0, 0, 0);
  owner_ = owner;
  const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(native));
  const Atom atom = display_->atom(selection);
  XSetSelectionOwner(native, atom, owner, CurrentTime);
  XSync(native, False);
  held_ = XGetSelectionOwner(native, atom) == owner;
}

// The owner window goes, and the server has seen it go, before the connection closes: a program
// that asks afterwards finds the selection free.
CompositingSelectionHolder::~CompositingSelectionHolder() {
  Display* native = display_->native();
  if (native == nullptr || owner_ == 0) return;
  XDestroyWindow(native, owner_);
  XSync(native, False);
}

}  // namespace platform::x11test
