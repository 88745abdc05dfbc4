// Fast searches along one image row for pixels at or above a grey level: the whole-image search
// and the pupil finder's bright-pixel rectangle skip the ordinary pixels of a frame with them;
// and the darkest pixel of each column of a rectangle, with which the pupil finder's column scan
// passes over the columns that hold no dark pixel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vistrel {

// Index of the first of the n pixels p[0..n-1] that is >= level, or n when there is none.
int FirstAtOrAbove(const std::uint8_t* p, int n, std::uint8_t level);
// Index of the first of the n pixels p[0..n-1] that is < level, or n when there is none.
int FirstBelow(const std::uint8_t* p, int n, std::uint8_t level);
// Index of the last pixel >= level, or -1 when there is none.
int LastAtOrAbove(const std::uint8_t* p, int n, std::uint8_t level);

// The darkest pixel of each of `width` columns over `height` rows: out[c] := the smallest of
// p[r * stride + c] for r in 0..height-1 (255 when height is 0).
void ColumnMinima(const std::uint8_t* p, std::ptrdiff_t stride, int width, int height,
                  std::uint8_t* out);

}  // namespace vistrel
