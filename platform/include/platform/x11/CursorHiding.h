// Hiding the mouse cursor over the whole screen for a program that wants it gone for a while (a
// gaze user is distracted by a pointer that follows the eyes). The hiding lives on a connection
// of its own: the X server keeps the cursor hidden only while a connection that hid it stays
// open, so the cursor comes back by itself when the object goes or when the program ends in any
// way, a SIGKILL included.
//
// XFixes hides the whole cursor without touching any window's cursor shape, so nothing is saved
// or put back: after show() the cursor looks exactly as it did before the first hide(), and a
// shape a window chose meanwhile is shown as that window asked.
#pragma once

#include <string>

#include "platform/x11/CursorVisibility.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11Result.h"

namespace platform {

// Ownership: owns its X connection, opened at construction and closed on destruction, which
// shows the cursor again when this object hid it. Not copyable or movable.
// Threads: one thread at a time (the thread that made it, for a Qt program the GUI thread).
class CursorHiding {
 public:
  // Connects to the display named by $DISPLAY (or `displayName` when not empty). Without a
  // reachable server every call answers NoDisplay.
  CursorHiding();
  explicit CursorHiding(const std::string& displayName);
  ~CursorHiding() = default;
  CursorHiding(const CursorHiding&) = delete;
  CursorHiding& operator=(const CursorHiding&) = delete;

  // Hides the cursor; showing it again undoes exactly that. Asking for the state this object is
  // already in does nothing and answers Ok. Results: Ok, NoDisplay, NoExtension (the server has
  // no cursor hiding), Failed (the server refused).
  X11Result hide() { return visibility_.setHidden(true); }
  X11Result show() { return visibility_.setHidden(false); }

  // Whether this object hides the cursor now (another program may hide it too).
  bool isHidden() const { return visibility_.isHidden(); }
  bool isConnected() const { return display_.isOpen(); }

 private:
  X11Display display_;  // declared first: the visibility below uses it until it goes
  CursorVisibility visibility_;
};

}  // namespace platform
