// Whether a compositing manager runs on the display's default screen: only then does a window's
// alpha channel blend it with what lies below; without one, its transparent pixels show black.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {

class X11Display;

// True when a client owns the default screen's _NET_WM_CM_S<n> selection, as a compositing
// manager does while it runs. Empty when there is no display. One round trip.
std::optional<bool> compositingManagerRunning(X11Display& display);

// Keeps track of the compositing manager as it starts and stops, from the server's events about
// the owner of its selection (XFixes), so that asking often costs no round trip.
// Ownership: owns a connection of its own, on which nothing else is done; closes it on
// destruction. Not copyable, not movable. Threads: one thread at a time.
class CompositingWatch {
 public:
  // Connects to the display named by $DISPLAY (an empty name) or to the named one, asks to be
  // told of the selection's owner changing, and asks the owner once.
  explicit CompositingWatch(const std::string& displayName = std::string());
  ~CompositingWatch();
  CompositingWatch(const CompositingWatch&) = delete;
  CompositingWatch& operator=(const CompositingWatch&) = delete;

  // Whether a compositing manager runs, as the server last told: the events received so far are
  // read without a request and without waiting. Without the XFixes extension each call asks the
  // server. Empty when unconnected.
  std::optional<bool> running();

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace platform
