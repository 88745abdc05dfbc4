// Waits until the X server has taken in everything Qt sent it: what a window painted is then on
// the screen for every other program of the display (a screen grab, a person looking at it).
#pragma once

namespace platform {

// Flushes Qt's connection to the X server and waits for the server's answer to one request sent
// after everything already on it (a round trip). GUI thread only. False when the program does not
// run on X11 (Qt's offscreen platform, say) or the connection is broken; nothing is waited for
// then.
bool qtServerRoundTrip();

}  // namespace platform
