// Whether the desktop blends a window's translucent pixels with what lies below it. On X11 only
// a running compositing manager does; without one, transparent pixels show black. Qt's other
// platforms (offscreen, Wayland) keep the alpha. GUI thread only.
#pragma once

namespace ravix {

// Asks the X server each time (one round trip): a compositing manager can start or stop while
// the program runs. False when the X server cannot be asked.
bool desktopBlendsWindows();

}  // namespace ravix
