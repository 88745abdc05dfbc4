// Byte-reversed copies for turning camera images by 180 degrees, as fast as the processor allows.
#include "ReversedCopy.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#if defined(__x86_64__) || defined(__i386__)
namespace {

// The 32 bytes that end count - i bytes into the source, in reverse order.
__attribute__((target("avx2"), always_inline)) inline __m256i reversedAvx2(
    const std::uint8_t* source, std::size_t count, __m256i reverseEachHalf, std::size_t i) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + count - 32 - i));
  return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, reverseEachHalf),
                                  _MM_SHUFFLE(1, 0, 3, 2));  // the two halves swapped
}

}  // namespace

__attribute__((target("avx2"))) void copyReversedAvx2(const std::uint8_t* source, std::size_t count,
                                                      std::uint8_t* destination) {
  const __m256i reverseEachHalf =
      _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,  //
                       15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  std::size_t i = 0;
  // Four vectors in flight at a time: the loads of the next do not wait for the stores before.
  for (; i + 128 <= count; i += 128) {
    const __m256i a = reversedAvx2(source, count, reverseEachHalf, i);
    const __m256i b = reversedAvx2(source, count, reverseEachHalf, i + 32);
    const __m256i c = reversedAvx2(source, count, reverseEachHalf, i + 64);
    const __m256i d = reversedAvx2(source, count, reverseEachHalf, i + 96);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i + 32), b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i + 64), c);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i + 96), d);
  }
  for (; i + 32 <= count; i += 32) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i),
                        reversedAvx2(source, count, reverseEachHalf, i));
  }
  for (; i < count; ++i) destination[i] = source[count - 1 - i];
}
#endif

void copyReversedSse2(const std::uint8_t* source, std::size_t count, std::uint8_t* destination) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= count; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + count - 16 - i));
    v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));             // 32-bit words reversed
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));           // the 16-bit halves of
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));           //   each word swapped
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));  // the bytes of each half
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), v);
  }
#endif
  for (; i < count; ++i) destination[i] = source[count - 1 - i];
}

CopyReversed fastestCopyReversed() {
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("avx2")) return copyReversedAvx2;
#endif
  return copyReversedSse2;
}
