// The compositing manager's selection (see Compositing.h).
#include "platform/x11/Compositing.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <string>

#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"

namespace platform {
namespace {

Atom compositingSelection(X11Display& display) {
  return display.atom("_NET_WM_CM_S" + std::to_string(DefaultScreen(display.native())));
}

}  // namespace

std::optional<bool> compositingManagerRunning(X11Display& display) {
  Display* native = display.native();
  if (!native) return std::nullopt;
  return XGetSelectionOwner(native, compositingSelection(display)) != None;
}

struct CompositingWatch::Connection {
  X11Display display;
  int fixesEventBase = -1;  // -1: the server has no XFixes; every call asks
  bool running = false;

  explicit Connection(const std::string& name) : display(name) {}

  // The events already received, read without a request and without waiting; the newest owner
  // change holds.
  void takeEvents() {
    Display* d = display.native();
    while (XEventsQueued(d, QueuedAfterReading) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      if (event.type == fixesEventBase + XFixesSelectionNotify) {
        running = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event).owner != None;
      }
    }
  }
};

CompositingWatch::CompositingWatch(const std::string& displayName)
    : connection_(std::make_unique<Connection>(displayName)) {
  Display* d = connection_->display.native();
  if (d == nullptr) return;
  X11ErrorTrap trap(d);
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  // Selection events came with XFixes 1; the client says which version it speaks first.
  if (XFixesQueryExtension(d, &eventBase, &errorBase) && XFixesQueryVersion(d, &major, &minor) &&
      major >= 1) {
    connection_->fixesEventBase = eventBase;
    XFixesSelectSelectionInput(d, DefaultRootWindow(d), compositingSelection(connection_->display),
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  }
  // Asked after the selection: a change made from here on comes as an event.
  connection_->running = compositingManagerRunning(connection_->display).value_or(false);
}

CompositingWatch::~CompositingWatch() = default;

std::optional<bool> CompositingWatch::running() {
  if (!connection_->display.isOpen()) return std::nullopt;
  if (connection_->fixesEventBase < 0) return compositingManagerRunning(connection_->display);
  connection_->takeEvents();
  return connection_->running;
}

}  // namespace platform
