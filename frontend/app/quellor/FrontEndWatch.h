// Quellor's watch over the front end: it waits, with no time limit, until the front end's
// process ends, following what the front end says on Quellor's standard input meanwhile: a line
// "hidden" or "shown" at each change of the cursor, and "released" when the front end ends in
// order and needs no watch any more. Other lines are ignored; the end of the input (the front
// end has gone, or closed it) only stops the reading. A front end that has gone before the watch
// begins (killed the moment it started Quellor) is judged by what it said before it went.
#pragma once

#include <sys/types.h>

namespace quellor {

enum class WatchEnd {
  Released,          // the front end said "released"
  EndedWhileHidden,  // the process ended; its last word was "hidden"
  EndedWhileShown,   // the process ended; its last word was "shown", or it said nothing
  NoSuchProcess,     // there was no process `pid` to watch, and nothing was said
};

// Watches `pid` (through a pidfd, or by asking every 200 ms where the kernel has none) and reads
// `inputFd` until one of the ends above. Blocks the calling thread.
WatchEnd watchFrontEnd(pid_t pid, int inputFd);

}  // namespace quellor
