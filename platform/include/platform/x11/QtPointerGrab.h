// Holding the pointer for a window of this program on Qt's own connection, with an answer that
// can be trusted: the toolkit's own grab reports success also when the server refused it because
// another program holds the pointer (a menu, a drag).
#pragma once

#include <cstdint>

namespace platform {

enum class PointerHold {
  Held,               // the window holds the pointer
  HeldByAnother,      // another program holds (or has frozen) the pointer
  WindowNotShownYet,  // the window is not viewable (yet)
  NoDisplay,          // not on X11, or the connection is broken
};

// Takes the pointer for the window (an active grab of the core pointer): every button press and
// release then goes to the window, wherever the cursor stands, and Qt delivers them to it as
// usual. Nothing is held unless the answer is Held. GUI thread.
PointerHold qtHoldPointer(std::uint32_t window);

// Lets the pointer go, and returns once the server has (nothing happens when this program does
// not hold it). GUI thread.
void qtReleasePointer();

}  // namespace platform
