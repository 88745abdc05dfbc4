// Whole-screen cursor hiding on a connection of its own.
#include "platform/x11/CursorHiding.h"

namespace platform {

CursorHiding::CursorHiding() : CursorHiding(std::string()) {}

CursorHiding::CursorHiding(const std::string& displayName)
    : display_(displayName), visibility_(display_) {}

}  // namespace platform
