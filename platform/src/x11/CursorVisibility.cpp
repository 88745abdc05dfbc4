// Whole-screen cursor hiding through XFixes.
#include "platform/x11/CursorVisibility.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Display.h"

namespace platform {

CursorVisibility::CursorVisibility(X11Display& display) : display_(display) {}

CursorVisibility::~CursorVisibility() {
  if (hidden_) setHidden(false);
}

X11Result CursorVisibility::setHidden(bool hidden) {
  if (!display_.isOpen()) return X11Result::NoDisplay;
  if (hidden == hidden_) return X11Result::Ok;
  int eventBase = 0;
  int errorBase = 0;
  // The server accepts cursor hiding (XFixes 4) only from clients that announced the version.
  int major = 4;
  int minor = 0;
  if (!XFixesQueryExtension(display_.native(), &eventBase, &errorBase) ||
      !XFixesQueryVersion(display_.native(), &major, &minor) || major < 4) {
    return X11Result::NoExtension;
  }
  X11ErrorTrap trap(display_.native());
  // Hiding on the root window hides the cursor over every window of the screen.
  if (hidden) {
    XFixesHideCursor(display_.native(), display_.rootWindow());
  } else {
    XFixesShowCursor(display_.native(), display_.rootWindow());
  }
  if (trap.sync() != 0) return X11Result::Failed;
  hidden_ = hidden;
  return X11Result::Ok;
}

}  // namespace platform
