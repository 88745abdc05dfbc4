// The 32-bit window handle of this system: the X11 id of a top-level window. It is what the
// shared block stores in place of a window handle and what window messages are posted to.
#pragma once

#include <cstdint>

namespace platform {

using WindowId = std::uint32_t;

// No window: what the window look-ups answer when they find nothing.
inline constexpr WindowId kNoWindow = 0;

}  // namespace platform
