// What Quellor does once the front end has ended without releasing it: makes sure that nothing
// of the dead front end keeps the cursor hidden. The X server hides the cursor only while a
// connection that hid it is open, and it closes a dead process's connections as soon as it
// notices; a connection kept open by another process that inherited it would keep the cursor
// hidden, so what is left of the dead process's connections after a short grace is closed.
#pragma once

#include <sys/types.h>

#include <string>

namespace quellor {

struct RestoreReport {
  bool checked = false;  // the X server could be asked (a display with X-Resource)
  int leftOpen = 0;      // connections of the dead process still open after the grace
  int closed = 0;        // of those, closed by Quellor
};

// Only for a process that has ended (no process, or a zombie): a live process's connections are
// never touched, and the report then says nothing was checked. Waits up to `graceMs` for the
// server to drop the connections itself.
RestoreReport restoreCursorAfter(pid_t endedPid, int graceMs);

// A line for the log that says what the report means for the cursor.
std::string describe(const RestoreReport& report, pid_t endedPid);

// True when `pid` names no process or a process that has ended and waits to be reaped.
bool processHasEnded(pid_t pid);

}  // namespace quellor
