// A window manager's notice to a program of where its top-level window stands (the synthetic
// ConfigureNotify by which a reparenting manager tells a client its place on the screen), sent by
// a test in the manager's place. A notice of a place where the window does not stand leaves the
// program's toolkit with that place, as a manager that reported a window's place while it was
// still framing it, and placed the frame afterwards without another word, leaves it.
#pragma once

#include "platform/x11/PixelGeometry.h"
#include "platform/x11/WindowId.h"

namespace platform::x11test {

// Sends the notice of `place` (top-left corner on the screen, size) to `window` on the default
// display and waits until the server has passed it on; false when there is no display or the
// window is gone.
bool sendManagerPlaceNotice(WindowId window, const PixelRect& place);

}  // namespace platform::x11test
