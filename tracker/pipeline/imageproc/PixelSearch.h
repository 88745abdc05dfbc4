// Fast searches along one image row for pixels at or above a grey level: the whole-image search
// and the pupil finder's bright-pixel rectangle skip the ordinary pixels of a frame with them.
#pragma once

#include <cstdint>

namespace vistrel {

// Index of the first of the n pixels p[0..n-1] that is >= level, or n when there is none.
int FirstAtOrAbove(const std::uint8_t* p, int n, std::uint8_t level);
// Index of the first of the n pixels p[0..n-1] that is < level, or n when there is none.
int FirstBelow(const std::uint8_t* p, int n, std::uint8_t level);
// Index of the last pixel >= level, or -1 when there is none.
int LastAtOrAbove(const std::uint8_t* p, int n, std::uint8_t level);

}  // namespace vistrel
