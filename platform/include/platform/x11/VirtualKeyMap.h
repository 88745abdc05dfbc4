// The table from Windows virtual-key codes, in which the system's settings, layouts and hook
// events name keys, to X keysyms on a US layout: letters, digits, F1-F24, arrows and
// navigation keys, left and right modifiers, the numeric keypad, OEM punctuation and the
// browser and media keys that X has keysyms for.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The X keysym of the key with the given virtual-key code; empty for codes with no key here
// (unassigned codes, mouse buttons, IME and OEM-defined codes, anything outside 0x08..0xFE).
// Letters give the lower-case keysym and digits the digit: a virtual key names a key, not a
// character. The generic modifier codes (0x10 Shift, 0x11 Control, 0x12 Alt) give the left key.
std::optional<std::uint32_t> keysymOfVirtualKey(std::uint32_t virtualKey);

}  // namespace platform
