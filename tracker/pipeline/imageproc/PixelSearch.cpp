// Row searches for bright and dark pixels, dark-pixel bits and column minima: thirty-two pixels at a time with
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

// The pixels of a block below level, bit i for pixel i.
std::uint32_t BelowBits16(const std::uint8_t* p, __m128i level) {
  return ~AtOrAboveMask16(p, level) & 0xFFFFu;
}

// Words from `word` on (pixels 32 x word ..); the last pixels that fill no block of sixteen are
// taken from a block that ends at pixel n - 1, so that nothing beyond is read.
bool DarkBitsSse2(const std::uint8_t* p, int n, std::uint8_t level, std::uint32_t* bits,
                  int word) {
  const __m128i l = _mm_set1_epi8(static_cast<char>(level));
  std::uint32_t any = 0;
  int i = 32 * word;
  for (; i + 32 <= n; i += 32) {
    const std::uint32_t b = BelowBits16(p + i, l) | BelowBits16(p + i + 16, l) << 16;
    bits[i >> 5] = b;
    any |= b;
  }
  if (i < n) {
    std::uint32_t b = 0;
    if (i + 16 <= n) {
      b = BelowBits16(p + i, l);
      i += 16;
    }
    if (i < n) {
      const int shift = i & 31;
      std::uint32_t tail = 0;
      if (n >= 16) {
        tail = BelowBits16(p + n - 16, l) >> (i - (n - 16));
      } else {
        for (int k = i; k < n; ++k) tail |= std::uint32_t{p[k] < level} << (k - i);
      }
      b |= tail << shift;
    }
    bits[(n - 1) >> 5] = b;
    any |= b;
  }
  return any != 0;
}

// Whether the darkest of the pixels is below level: their minimum m is, exactly where
// max(m, level) != m in some lane.
bool AnyBelowSse2(const std::uint8_t* p, int n, std::uint8_t level) {
  if (n < 16) {
    for (int i = 0; i < n; ++i) {
      if (p[i] < level) return true;
    }
    return false;
  }
  __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
  for (int i = 0; i + 16 <= n; i += 16) {
    m = _mm_min_epu8(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
  }
  return AtOrAboveMask16(reinterpret_cast<const std::uint8_t*>(&m),
                         _mm_set1_epi8(static_cast<char>(level))) != 0xFFFFu;
}

__attribute__((target("avx2"))) bool AnyBelowAvx2(const std::uint8_t* p, int n,
                                                  std::uint8_t level) {
  if (n < 32) return AnyBelowSse2(p, n, level);
  // The last 32 pixels first, so that the blocks need not end at pixel n - 1.
  __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 32));
  for (int i = 0; i + 32 <= n; i += 32) {
    m = _mm256_min_epu8(m, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)));
  }
  const __m256i l = _mm256_set1_epi8(static_cast<char>(level));
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(m, l), m))) !=
         0xFFFFFFFFu;
}

// The rows' darkest pixel against level, as AnyBelowSse2 (n >= 16).
bool AnyBelowInRowsSse2(const std::uint8_t* p, std::ptrdiff_t stride, int rows, int n,
                        std::uint8_t level) {
  __m128i m = _mm_set1_epi8(static_cast<char>(0xFF));
  for (int r = 0; r < rows; ++r, p += stride) {
    m = _mm_min_epu8(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)));
    for (int i = 0; i + 16 <= n; i += 16) {
      m = _mm_min_epu8(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    }
  }
  return AtOrAboveMask16(reinterpret_cast<const std::uint8_t*>(&m),
                         _mm_set1_epi8(static_cast<char>(level))) != 0xFFFFu;
}

__attribute__((target("avx2"))) bool AnyBelowInRowsAvx2(const std::uint8_t* p,
                                                        std::ptrdiff_t stride, int rows, int n,
                                                        std::uint8_t level) {
  // Two minima, so that the loads of one row do not wait for each other.
  __m256i m0 = _mm256_set1_epi8(static_cast<char>(0xFF));
  __m256i m1 = m0;
  for (int r = 0; r < rows; ++r, p += stride) {
    m0 = _mm256_min_epu8(m0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 32)));
    int i = 0;
    for (; i + 64 <= n; i += 64) {
      m0 = _mm256_min_epu8(m0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)));
      m1 = _mm256_min_epu8(m1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32)));
    }
    if (i + 32 <= n) {
      m1 = _mm256_min_epu8(m1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)));
    }
  }
  const __m256i m = _mm256_min_epu8(m0, m1);
  const __m256i l = _mm256_set1_epi8(static_cast<char>(level));
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(m, l), m))) !=
         0xFFFFFFFFu;
}

__attribute__((target("avx2"))) bool DarkBitsAvx2(const std::uint8_t* p, int n,
                                                  std::uint8_t level, std::uint32_t* bits) {
  const __m256i l = _mm256_set1_epi8(static_cast<char>(level));
  std::uint32_t any = 0;
  int i = 0;
  for (; i + 32 <= n; i += 32) {
    const std::uint32_t b = ~AtOrAboveMask32(p + i, l);
    bits[i >> 5] = b;
    any |= b;
  }
  if (i < n) {
    if (n >= 32) {
      // The last 32 pixels, of which those before i were done already.
      const std::uint32_t b = ~AtOrAboveMask32(p + n - 32, l) >> (i - (n - 32));
      bits[i >> 5] = b;
      any |= b;
    } else {
      return DarkBitsSse2(p, n, level, bits, 0);
    }
  }
  return any != 0;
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

bool AnyBelow(const std::uint8_t* p, int n, std::uint8_t level) {
#if defined(__SSE2__)
  return UseAvx2() ? AnyBelowAvx2(p, n, level) : AnyBelowSse2(p, n, level);
#else
  for (int i = 0; i < n; ++i) {
    if (p[i] < level) return true;
  }
  return false;
#endif
}

bool AnyBelowInRows(const std::uint8_t* p, std::ptrdiff_t stride, int rows, int n,
                    std::uint8_t level) {
#if defined(__SSE2__)
  if (n >= 32 && UseAvx2()) return AnyBelowInRowsAvx2(p, stride, rows, n, level);
  if (n >= 16) return AnyBelowInRowsSse2(p, stride, rows, n, level);
#endif
  for (int r = 0; r < rows; ++r, p += stride) {
    for (int i = 0; i < n; ++i) {
      if (p[i] < level) return true;
    }
  }
  return false;
}

bool DarkBits(const std::uint8_t* p, int n, std::uint8_t level, std::uint32_t* bits) {
  if (n <= 0) return false;
#if defined(__SSE2__)
  return UseAvx2() ? DarkBitsAvx2(p, n, level, bits) : DarkBitsSse2(p, n, level, bits, 0);
#else
  std::uint32_t any = 0;
  for (int w = 0; w * 32 < n; ++w) {
    std::uint32_t b = 0;
    for (int k = w * 32; k < std::min(n, w * 32 + 32); ++k) {
      b |= std::uint32_t{p[k] < level} << (k & 31);
    }
    bits[w] = b;
    any |= b;
  }
  return any != 0;
#endif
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
