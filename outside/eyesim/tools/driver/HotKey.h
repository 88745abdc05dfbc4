// A key combination pressed on the X keyboard as a person (or a switch interface) presses it:
// the keys of "ctrl+alt+k" pressed in order and released in reverse order, through the XTest
// extension. One thread per display connection.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace eyesim::driver {

// Presses and releases `combination`: key names joined by "+", case-insensitive; "ctrl",
// "alt", "shift" and "super" name the left modifier keys, any other name is an X key name
// ("k", "F5", "Return"). False, pressing nothing, when XTest is missing or a name is unknown.
bool pressHotKey(Display* display, const std::string& combination);

}  // namespace eyesim::driver
