// Flushing the front end's log from the bindings: the program's log handler registers how its
// file is flushed, and the device thread flushes before steps that may hang in the device
// library, so the lines before them are on disk. Without a registered flusher, nothing happens.
#pragma once

namespace ravix {

using LogFlusher = void (*)();

// Registers the flusher (nullptr removes it). Called by the program's log set-up.
void setLogFlusher(LogFlusher flusher);

// Flushes the program log. Any thread.
void flushLog();

}  // namespace ravix
