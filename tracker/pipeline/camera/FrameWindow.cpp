// Copying and clearing camera windows in the full-size frame.
#include "FrameWindow.h"

#include <algorithm>
#include <cstring>

namespace vistrel {

// Copies one window row per pass: source rows are sourceStride bytes apart, and frame rows are
// frameWidth bytes apart at one byte per pixel.
void CopyWindowIntoFrame(std::uint8_t* frame, std::int32_t frameWidth, const PixelRect& at,
                         const std::uint8_t* source, std::ptrdiff_t sourceStride, bool mirrorX,
                         bool mirrorY) {
  for (std::int32_t y = 0; y < at.heightPix; ++y) {
    const std::uint8_t* from = source + static_cast<std::ptrdiff_t>(y) * sourceStride;
    // With mirrorY the rows are written bottom up: for heightPix 4, window row 0 goes to frame row
    // topPix+3 and row 3 goes to topPix.
    const std::int32_t frameRow = at.topPix + (mirrorY ? at.heightPix - 1 - y : y);
    std::uint8_t* to = frame + static_cast<std::ptrdiff_t>(frameRow) * frameWidth + at.leftPix;
    if (!mirrorX) {
      std::memcpy(to, from, static_cast<std::size_t>(at.widthPix));
      continue;
    }
    // With mirrorX each row is reversed byte by byte: for widthPix 5, from[0] lands in to[4] and
    // from[4] in to[0].
    for (std::int32_t x = 0; x < at.widthPix; ++x) to[at.widthPix - 1 - x] = from[x];
  }
}

// Writes only inside `previous`. Rows of `previous` outside the vertical span of `current` are
// zeroed across the whole width of `previous`. Rows inside that span lose only the strips of
// `previous` left and right of `current`.
void ClearOutsideWindow(std::uint8_t* frame, std::int32_t frameWidth, const PixelRect& previous,
                        const PixelRect& current, bool columnsToo) {
  const std::int32_t previousRight = previous.leftPix + previous.widthPix;
  const std::int32_t currentRight = current.leftPix + current.widthPix;
  for (std::int32_t y = previous.topPix; y < previous.topPix + previous.heightPix; ++y) {
    std::uint8_t* row = frame + static_cast<std::ptrdiff_t>(y) * frameWidth;
    const bool rowCovered = y >= current.topPix && y < current.topPix + current.heightPix;
    if (!rowCovered) {
      std::memset(row + previous.leftPix, 0, static_cast<std::size_t>(previous.widthPix));
      continue;
    }
    if (!columnsToo) continue;
    // Example: previous spans columns 10..29 and current spans 15..24. leftEnd is min(30,15) = 15,
    // so columns 10..14 are cleared; rightStart is max(10,25) = 25, so columns 25..29 are cleared.
    const std::int32_t leftEnd = std::min(previousRight, current.leftPix);
    if (leftEnd > previous.leftPix) {
      std::memset(row + previous.leftPix, 0, static_cast<std::size_t>(leftEnd - previous.leftPix));
    }
    // The max keeps the right strip inside `previous`. When `current` ends left of
    // previous.leftPix, rightStart is previous.leftPix and the whole span is cleared, while the
    // left strip is empty.
    const std::int32_t rightStart = std::max(previous.leftPix, currentRight);
    if (previousRight > rightStart) {
      std::memset(row + rightStart, 0, static_cast<std::size_t>(previousRight - rightStart));
    }
  }
}

}  // namespace vistrel
