// What a connection to the X server does when the server goes away (the session ends, the server
// is killed). Xlib's default is to end the process with exit(1) from whichever thread noticed
// first, while the program's other threads still run; a program then dies in its static
// destructors. A connection given to surviveDisplayLoss only marks itself broken instead, and the
// thread that noticed goes on. The program's own end is then up to its GUI thread
// (DisplayLossEnd.h).
//
// Xlib leaves a broken connection locked for the thread that noticed: that thread's later calls
// on it fail and return, but any other thread's call into Xlib on it, XCloseDisplay's included,
// waits for ever. So code never calls Xlib on a broken connection: X11Display::isOpen() is false
// from the moment it broke, every platform call asks it first, and a broken connection is closed
// by its socket alone.
//
// Threads: any; the loss may be found on any thread that uses a connection.
#pragma once

struct _XDisplay;

namespace platform {

// Makes a loss of `display`'s server leave the process running (see above). Call it right after
// the connection opened; nothing for a null display. Xlib's I/O error handler, one for the whole
// process, is asked before a connection's exit handler; Xlib's own default ends the process
// there, so it is replaced by one that writes what broke to stderr and returns, unless the
// program installed one of its own (DisplayLossEnd.h). Qt puts one in place as its application
// starts that ends the process the same way: a Qt program arms a DisplayLossEnd first.
void surviveDisplayLoss(_XDisplay* display);

// True once a connection of this module's copy that was given to surviveDisplayLoss broke.
bool displayLost();

}  // namespace platform
