// Fast searches along one image row for pixels at or above a grey level: the whole-image search
// and the pupil finder's bright-pixel rectangle skip the ordinary pixels of a frame with them;
// the darkest pixel of each column of a rectangle; and the dark pixels of a row as bits, from
// which the pupil finder's chord scan reads where dark runs begin and end.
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

// Whether any of the n pixels p[0..n-1] is < level (as FirstBelow(p, n, level) < n, without
// looking for where).
bool AnyBelow(const std::uint8_t* p, int n, std::uint8_t level);

// Whether any pixel of `rows` rows of n pixels, p[r * stride + i] for r in 0..rows-1 and i in
// 0..n-1, is < level.
bool AnyBelowInRows(const std::uint8_t* p, std::ptrdiff_t stride, int rows, int n,
                    std::uint8_t level);

// The pixels of a row below a level as bits: bit k % 32 of bits[k / 32] := (p[k] < level) for
// k in 0..n-1; the bits from n to the end of the last of the (n + 31) / 32 words are clear.
// Only p[0..n-1] is read. Returns whether any bit is set.
bool DarkBits(const std::uint8_t* p, int n, std::uint8_t level, std::uint32_t* bits);

// The darkest pixel of each of `width` columns over `height` rows: out[c] := the smallest of
// p[r * stride + c] for r in 0..height-1 (255 when height is 0).
void ColumnMinima(const std::uint8_t* p, std::ptrdiff_t stride, int width, int height,
                  std::uint8_t* out);

}  // namespace vistrel
