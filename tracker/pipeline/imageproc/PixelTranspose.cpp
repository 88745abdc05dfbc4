// The transposed copy of an image rectangle, in blocks of 16 x 16 pixels where SSE2 is available.
#include "PixelTranspose.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vistrel {
namespace {

// One pixel at a time.
void TransposeScalar(const ImageView& image, const PixelWindow& w, std::uint8_t* out) {
  const std::size_t height = static_cast<std::size_t>(w.height());
  for (int r = 0; r < w.height(); ++r) {
    const std::uint8_t* in = image.row(w.top + r) + w.left;
    for (int c = 0; c < w.width(); ++c) out[c * height + r] = in[c];
  }
}

#if defined(__SSE2__)
// 16 rows of 16 pixels from `in` (rows `stride` apart) into 16 columns at `out` (`height` apart).
void Transpose16x16(const std::uint8_t* in, std::ptrdiff_t stride, std::uint8_t* out,
                    std::size_t height) {
  // Every loop is unrolled, so that the blocks stay in registers.
  __m128i r[16];
#pragma GCC unroll 16
  for (int k = 0; k < 16; ++k) {
    r[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k * stride));
  }
  // Bytes of row pairs, then 16-bit pairs of four rows, 32-bit pairs of eight, 64-bit halves.
  __m128i t[16];
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) {
    t[2 * k] = _mm_unpacklo_epi8(r[2 * k], r[2 * k + 1]);
    t[2 * k + 1] = _mm_unpackhi_epi8(r[2 * k], r[2 * k + 1]);
  }
  __m128i u[16];
#pragma GCC unroll 4
  for (int q = 0; q < 4; ++q) {  // rows 4q .. 4q + 3
    const __m128i* a = t + 4 * q;
    u[4 * q + 0] = _mm_unpacklo_epi16(a[0], a[2]);
    u[4 * q + 1] = _mm_unpackhi_epi16(a[0], a[2]);
    u[4 * q + 2] = _mm_unpacklo_epi16(a[1], a[3]);
    u[4 * q + 3] = _mm_unpackhi_epi16(a[1], a[3]);
  }
  __m128i v[16];
#pragma GCC unroll 2
  for (int h = 0; h < 2; ++h) {  // rows 8h .. 8h + 7
    const __m128i* a = u + 8 * h;
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      v[8 * h + 2 * k] = _mm_unpacklo_epi32(a[k], a[k + 4]);
      v[8 * h + 2 * k + 1] = _mm_unpackhi_epi32(a[k], a[k + 4]);
    }
  }
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (2 * k) * height),
                     _mm_unpacklo_epi64(v[k], v[k + 8]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (2 * k + 1) * height),
                     _mm_unpackhi_epi64(v[k], v[k + 8]));
  }
}
#endif

}  // namespace

void TransposeWindow(const ImageView& image, const PixelWindow& w, std::uint8_t* out) {
  const int width = w.width();
  const int height = w.height();
#if defined(__SSE2__)
  if (width >= 16 && height >= 16) {
    // Whole blocks; the last block of a row or column of blocks is moved back to end at the
    // window's edge, rewriting a few pixels with the same values.
    const std::size_t h = static_cast<std::size_t>(height);
    for (int r = 0; r < height; r += 16) {
      const int r0 = r + 16 <= height ? r : height - 16;
      for (int c = 0; c < width; c += 16) {
        const int c0 = c + 16 <= width ? c : width - 16;
        Transpose16x16(image.row(w.top + r0) + w.left + c0, image.strideBytes, out + c0 * h + r0,
                       h);
      }
    }
    return;
  }
#endif
  TransposeScalar(image, w, out);
}

}  // namespace vistrel
