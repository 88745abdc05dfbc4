// Holding the pointer for a window of this program on Qt's own connection, with an answer that
// can be trusted: the toolkit's own grab reports success also when the server refused it because
// another program holds the pointer (a menu, a drag).
#pragma once

#include <cstdint>

namespace platform {

// Takes the pointer for the window (an active grab of the core pointer): every button press and
// release then goes to the window, wherever the cursor stands, and Qt delivers them to it as
// usual. True when the server granted it; false when another program holds the pointer, the
// window is not viewable, or the program does not run on X11 (nothing is held then). GUI thread.
bool qtHoldPointer(std::uint32_t window);

// Lets the pointer go (nothing happens when this program does not hold it). GUI thread.
void qtReleasePointer();

}  // namespace platform
