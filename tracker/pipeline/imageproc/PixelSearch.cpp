// Row searches for bright and dark pixels and column minima: thirty-two pixels at a time with
// AVX2, sixteen with SSE2 (the portable path on x86-64), one at a time elsewhere; every path
// gives the same result.
#include "PixelSearch.h"

#include <algorithm>

#include "SimdLevel.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace vistrel {
namespace {

// Which pixels of a block are >= level (bit i for pixel i); `below` inverts the test.
#if defined(__SSE2__)
unsigned AtOrAboveMask16(const std::uint8_t* p, __m128i level) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // v >= level exactly where max(v, level) == v.
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, level), v)));
}

template <bool kBelow>
int FirstSse2(const std::uint8_t* p, int n, std::uint8_t level) {
  const __m128i l = _mm_set1_epi8(static_cast<char>(level));
  auto mask = [&](int at) {
    const unsigned m = AtOrAboveMask16(p + at, l);
    return kBelow ? ~m & 0xFFFFu : m;
  };
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    if (const unsigned m = mask(i); m != 0) return i + __builtin_ctz(m);
  }
  if (i < n && n >= 16) {
    // The last 16 pixels, of which those before i were searched already.
    const unsigned m = mask(n - 16) >> (i - (n - 16));
    return m != 0 ? i + __builtin_ctz(m) : n;
  }
  for (; i < n; ++i) {
    if ((p[i] < level) == kBelow) return i;
  }
  return n;
}

__attribute__((target("avx2"))) unsigned AtOrAboveMask32(const std::uint8_t* p, __m256i level) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  return static_cast<unsigned>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(v, level), v)));
}

template <bool kBelow>
__attribute__((target("avx2"))) int FirstAvx2(const std::uint8_t* p, int n, std::uint8_t level) {
  if (n < 32) return FirstSse2<kBelow>(p, n, level);
  const __m256i l = _mm256_set1_epi8(static_cast<char>(level));
  const unsigned flip = kBelow ? ~0u : 0u;
  int i = 0;
  for (; i + 32 <= n; i += 32) {
    if (const unsigned m = AtOrAboveMask32(p + i, l) ^ flip; m != 0) return i + __builtin_ctz(m);
  }
  if (i < n) {
    // The last 32 pixels, of which those before i were searched already.
    const unsigned m = (AtOrAboveMask32(p + n - 32, l) ^ flip) >> (i - (n - 32));
    return m != 0 ? i + __builtin_ctz(m) : n;
  }
  return n;
}

int LastAtOrAboveSse2(const std::uint8_t* p, int n, std::uint8_t level) {
  const __m128i l = _mm_set1_epi8(static_cast<char>(level));
  int i = n;
  for (; i - 16 >= 0; i -= 16) {
    const unsigned m = AtOrAboveMask16(p + i - 16, l);
    if (m != 0) return i - 16 + (31 - __builtin_clz(m));
  }
  for (--i; i >= 0; --i) {
    if (p[i] >= level) return i;
  }
  return -1;
}

__attribute__((target("avx2"))) int LastAtOrAboveAvx2(const std::uint8_t* p, int n,
                                                      std::uint8_t level) {
  const __m256i l = _mm256_set1_epi8(static_cast<char>(level));
  int i = n;
  for (; i - 32 >= 0; i -= 32) {
    const unsigned m = AtOrAboveMask32(p + i - 32, l);
    if (m != 0) return i - 32 + (31 - __builtin_clz(m));
  }
  return LastAtOrAboveSse2(p, i, level);
}

// Columns c..c+15.
void ColumnBlockMinimaSse2(const std::uint8_t* p, std::ptrdiff_t stride, int height,
                           std::uint8_t* out, int c) {
  __m128i m = _mm_set1_epi8(static_cast<char>(0xFF));
  for (int r = 0; r < height; ++r) {
    m = _mm_min_epu8(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + r * stride + c)));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), m);
}

// Columns from..width-1 of a rectangle at least 16 wide; the last block ends at the last column
// (a column done twice gets the same minimum).
void ColumnMinimaSse2(const std::uint8_t* p, std::ptrdiff_t stride, int width, int height,
                      std::uint8_t* out, int from) {
  int c = from;
  for (; c + 16 <= width; c += 16) ColumnBlockMinimaSse2(p, stride, height, out, c);
  if (c < width) ColumnBlockMinimaSse2(p, stride, height, out, width - 16);
}

// Columns c..c+31.
__attribute__((target("avx2"))) void ColumnBlockMinimaAvx2(const std::uint8_t* p,
                                                           std::ptrdiff_t stride, int height,
                                                           std::uint8_t* out, int c) {
  __m256i m = _mm256_set1_epi8(static_cast<char>(0xFF));
  for (int r = 0; r < height; ++r) {
    m = _mm256_min_epu8(m,
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + r * stride + c)));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c), m);
}

// Every column of a rectangle at least 32 wide.
__attribute__((target("avx2"))) void ColumnMinimaAvx2(const std::uint8_t* p, std::ptrdiff_t stride,
                                                      int width, int height, std::uint8_t* out) {
  int c = 0;
  for (; c + 32 <= width; c += 32) ColumnBlockMinimaAvx2(p, stride, height, out, c);
  if (c < width) ColumnBlockMinimaAvx2(p, stride, height, out, width - 32);
}
#endif

}  // namespace

void ColumnMinima(const std::uint8_t* p, std::ptrdiff_t stride, int width, int height,
                  std::uint8_t* out) {
#if defined(__SSE2__)
  if (width >= 32 && UseAvx2()) return ColumnMinimaAvx2(p, stride, width, height, out);
  if (width >= 16) return ColumnMinimaSse2(p, stride, width, height, out, 0);
#endif
  for (int c = 0; c < width; ++c) {
    std::uint8_t m = 255;
    for (int r = 0; r < height; ++r) m = std::min(m, p[r * stride + c]);
    out[c] = m;
  }
}

int FirstAtOrAbove(const std::uint8_t* p, int n, std::uint8_t level) {
#if defined(__SSE2__)
  return UseAvx2() ? FirstAvx2<false>(p, n, level) : FirstSse2<false>(p, n, level);
#else
  for (int i = 0; i < n; ++i) {
    if (p[i] >= level) return i;
  }
  return n;
#endif
}

int FirstBelow(const std::uint8_t* p, int n, std::uint8_t level) {
#if defined(__SSE2__)
  return UseAvx2() ? FirstAvx2<true>(p, n, level) : FirstSse2<true>(p, n, level);
#else
  for (int i = 0; i < n; ++i) {
    if (p[i] < level) return i;
  }
  return n;
#endif
}

int LastAtOrAbove(const std::uint8_t* p, int n, std::uint8_t level) {
#if defined(__SSE2__)
  return UseAvx2() ? LastAtOrAboveAvx2(p, n, level) : LastAtOrAboveSse2(p, n, level);
#else
  for (int i = n - 1; i >= 0; --i) {
    if (p[i] >= level) return i;
  }
  return -1;
#endif
}

}  // namespace vistrel
