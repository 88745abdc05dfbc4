// The application's event loop of one pass of the front end, and its end.
//
// Qt keeps a request to end the application's event loop in the thread, not in the application
// object: QCoreApplication::exit() called while QCoreApplication::exec() does not run makes every
// later event loop of the thread (a message box, a wait, the delay of the next pass) end at once,
// until exec() runs again. So the loop's end is asked for here, and goes to Qt only while the loop
// runs; asked for before, it is kept, and the loop ends with it as soon as it starts.
//
// Qt also drives every animation of a thread by one timer of that thread, which it stops through
// queued calls after the last animation ended. An application object that goes before those calls
// ran leaves the timer marked as running under the event dispatcher that went with it, and no
// animation of a later application object in that thread ever moves (no toolbar slides, no tab
// slides, no dwell ring fills). finishPostedWork() delivers those calls; it runs before an
// application object of a pass goes.
//
// Threads: the GUI thread only.
#pragma once

namespace ravix {

// Runs QCoreApplication::exec(); returns at once with the code of an end asked for before it ran.
int runApplicationEventLoop();

// Ends the running application event loop with `code`; while none runs, the next one that starts
// ends with it at once.
void exitApplicationEventLoop(int code);

// Forgets an end asked for while no loop ran (a new pass starts).
void forgetApplicationEventLoopExit();

// Delivers what is posted and deferred (deletions, Qt's queued stops of its animation timer)
// until nothing more comes of it. Call it after the pass's windows are deleted and before its
// application object goes.
void finishPostedWork();

}  // namespace ravix
