// Placing a grabbed camera window into the full-size frame that the image processing works on:
// the copy (mirrored on either axis when the camera delivers the image the other way round) and
// the clearing of what an earlier window left behind. Pure functions over caller-owned pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "PixelRect.h"

namespace vistrel {

// Copies the window (windowWidth x windowHeight pixels, rows sourceStride bytes apart) into the
// frame (rows frameWidth bytes apart) at `at` (its width and height are the window's). With
// mirrorY the window's first row lands on the rectangle's last row, with mirrorX each row is
// written from the rectangle's right end leftward. The rectangle must lie inside the frame.
void CopyWindowIntoFrame(std::uint8_t* frame, std::int32_t frameWidth, const PixelRect& at,
                         const std::uint8_t* source, std::ptrdiff_t sourceStride, bool mirrorX,
                         bool mirrorY);

// Sets to 0 the pixels of `previous` that `current` does not cover: whole rows only when
// columnsToo is false (windows that span the frame's width), rows and columns otherwise. Both
// rectangles must lie inside the frame.
void ClearOutsideWindow(std::uint8_t* frame, std::int32_t frameWidth, const PixelRect& previous,
                        const PixelRect& current, bool columnsToo);

}  // namespace vistrel
