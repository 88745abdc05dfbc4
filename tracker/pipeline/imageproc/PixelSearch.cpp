// Row searches for bright pixels, sixteen pixels at a time where SSE2 is available.
#include "PixelSearch.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vistrel {

int FirstAtOrAbove(const std::uint8_t* p, int n, std::uint8_t level) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i l = _mm_set1_epi8(static_cast<char>(level));
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // v >= level exactly where max(v, level) == v.
    const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, l), v));
    if (mask != 0) return i + __builtin_ctz(static_cast<unsigned>(mask));
  }
  if (i < n && n >= 16) {
    // The last 16 pixels, of which those before i were searched already.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
    const unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, l), v))) >>
        (i - (n - 16));
    return mask != 0 ? i + __builtin_ctz(mask) : n;
  }
#endif
  for (; i < n; ++i) {
    if (p[i] >= level) return i;
  }
  return n;
}

int FirstBelow(const std::uint8_t* p, int n, std::uint8_t level) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i l = _mm_set1_epi8(static_cast<char>(level));
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // v < level exactly where max(v, level) != v.
    const int mask = ~_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, l), v)) & 0xFFFF;
    if (mask != 0) return i + __builtin_ctz(static_cast<unsigned>(mask));
  }
  if (i < n && n >= 16) {
    // The last 16 pixels, of which those before i were searched already.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
    const unsigned mask =
        (~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, l), v))) &
         0xFFFFu) >>
        (i - (n - 16));
    return mask != 0 ? i + __builtin_ctz(mask) : n;
  }
#endif
  for (; i < n; ++i) {
    if (p[i] < level) return i;
  }
  return n;
}

int LastAtOrAbove(const std::uint8_t* p, int n, std::uint8_t level) {
  int i = n;
#if defined(__SSE2__)
  const __m128i l = _mm_set1_epi8(static_cast<char>(level));
  for (; i - 16 >= 0; i -= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 16));
    const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, l), v));
    if (mask != 0) return i - 16 + (31 - __builtin_clz(static_cast<unsigned>(mask)));
  }
#endif
  for (--i; i >= 0; --i) {
    if (p[i] >= level) return i;
  }
  return -1;
}

}  // namespace vistrel
