// Whether a compositing manager runs on the display's default screen: only then does a window's
// alpha channel blend it with what lies below; without one, its transparent pixels show black.
#pragma once

#include <optional>

namespace platform {

class X11Display;

// True when a client owns the default screen's _NET_WM_CM_S<n> selection, as a compositing
// manager does while it runs. Empty when there is no display.
std::optional<bool> compositingManagerRunning(X11Display& display);

}  // namespace platform
