// The connection to the X server on which every window and synthetic-input call of this system
// runs. One object owns one Xlib connection; without a reachable server it stays unconnected and
// every call made through it reports NoDisplay (or an empty answer) instead of crashing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/x11/PixelGeometry.h"

struct _XDisplay;

namespace platform {

// Ownership: owns its connection and closes it on destruction (a broken one by its socket alone,
// see DisplayLoss.h); movable, not copyable.
// Threads: Xlib is put into thread-safe mode once per process, but one X11Display must be used
// from one thread at a time (its atom cache is not locked). Give each thread its own connection.
// Errors: X protocol errors of this system's calls (a window destroyed meanwhile, a refused
// focus change) are caught and turned into results; they never end the process. Nor does the
// server's going away: the connection then only marks itself broken (DisplayLoss.h), and from
// then on it counts as closed: every later call through it answers NoDisplay (or an empty answer)
// without calling into Xlib, which on a broken connection can wait for ever on its own locks.
class X11Display {
 public:
  // Connects to the display named by $DISPLAY.
  X11Display();
  // Connects to the named display (":1"); an empty name means $DISPLAY.
  explicit X11Display(const std::string& displayName);
  ~X11Display();
  X11Display(X11Display&& other) noexcept;
  X11Display& operator=(X11Display&& other) noexcept;
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;

  // True when connected and the connection has not broken since (the server went away). Asked
  // before each use, it costs no system call and takes no lock of Xlib's.
  bool isOpen() const;

  // The size of the default screen in pixels, read from the server on each call so that it is
  // right after the screen has been resized. Empty when unconnected.
  std::optional<PixelSize> screenSize() const;

  // The Xlib connection for platform code (nullptr when unconnected). Not for other modules.
  // Code that calls Xlib on it asks isOpen() first.
  _XDisplay* native() const { return display_; }

  // The number of requests sent to the server on this connection since it was opened (those
  // Xlib sends while connecting excepted); a round trip counts as the request it waits for.
  // 0 when unconnected.
  unsigned long requestsSent() const;

  // The id of the default screen's root window (0 when unconnected).
  unsigned long rootWindow() const;

  // The atom of a name, interned on first use and cached (0 when unconnected).
  unsigned long atom(std::string_view name);

 private:
  void close();

  _XDisplay* display_ = nullptr;
  unsigned long firstRequest_ = 0;
  std::unordered_map<std::string, unsigned long> atoms_;
};

}  // namespace platform
