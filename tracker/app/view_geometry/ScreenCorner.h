// The screen corners the compact and tools views sit in, and how the Eye Tools panel's Move
// Up/Down and Move Left/Right buttons carry the window from one to another.
#pragma once

#include <cstdint>

namespace vistrel {

enum ScreenCorner : std::int32_t {
  kTopRightCorner = 1,
  kTopLeftCorner = 2,
  kBottomLeftCorner = 3,
  kBottomRightCorner = 4,
};

// The corner across the screen from `corner`: up or down when `upDown`, else left or right. A
// value that is no corner stays as it is.
constexpr std::int32_t CornerAfterMove(std::int32_t corner, bool upDown) {
  switch (corner) {
    case kTopRightCorner:
      return upDown ? kBottomRightCorner : kTopLeftCorner;
    case kTopLeftCorner:
      return upDown ? kBottomLeftCorner : kTopRightCorner;
    case kBottomLeftCorner:
      return upDown ? kTopLeftCorner : kBottomRightCorner;
    case kBottomRightCorner:
      return upDown ? kTopRightCorner : kBottomLeftCorner;
    default:
      return corner;
  }
}

}  // namespace vistrel
