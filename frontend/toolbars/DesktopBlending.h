// Whether the desktop blends a window's translucent pixels with what lies below it. On X11 only
// a running compositing manager does; without one, transparent pixels show black. Qt's other
// platforms (offscreen, Wayland) keep the alpha. GUI thread only.
#pragma once

namespace ravix {

// Kept up to date from the X server's events as a compositing manager starts or stops, so asking
// often costs no round trip. False when the X server cannot be asked.
bool desktopBlendsWindows();

}  // namespace ravix
