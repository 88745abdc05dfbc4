// The pupil finder's chord loops: two values at a time with SSE2 (the portable path on x86-64),
// four with AVX2, one at a time elsewhere.
#include "PupilVectorKernels.h"

#include "Rounding.h"
#include "SimdLevel.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace vistrel {
namespace {

#if defined(__SSE2__)
// Nearest with halves away from zero, as NearestInRange: v + (0.5 with v's sign), truncated.
inline __m128i NearestSse2(__m128d v) {
  const __m128d half = _mm_set1_pd(0.5);
  const __m128d signBit = _mm_set1_pd(-0.0);
  return _mm_cvttpd_epi32(_mm_add_pd(v, _mm_or_pd(_mm_and_pd(v, signBit), half)));
}

__attribute__((target("avx2"))) std::size_t VoteBinsAvx2(const float* entries,
                                                         std::ptrdiff_t stride, const int* lines,
                                                         const double* positions, std::size_t n,
                                                         int binMin, int* bins) {
  const __m256d half = _mm256_set1_pd(0.5);
  const __m256d signBit = _mm256_set1_pd(-0.0);
  const __m128i offset = _mm_set1_epi32(binMin);
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    // Four plain loads: a gather instruction costs more than they do on the processors this
    // runs on, and the chords' lines are mostly few and close together.
    const __m128 e = _mm_set_ps(entries[lines[i + 3] * stride], entries[lines[i + 2] * stride],
                                entries[lines[i + 1] * stride], entries[lines[i] * stride]);
    const __m256d t = _mm256_cvtps_pd(e);
    const __m256d v = _mm256_sub_pd(t, _mm256_loadu_pd(positions + i));
    const __m128i b =
        _mm256_cvttpd_epi32(_mm256_add_pd(v, _mm256_or_pd(_mm256_and_pd(v, signBit), half)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bins + i), _mm_sub_epi32(b, offset));
  }
  return i;
}

__attribute__((target("avx2"))) std::size_t EndDistancesAvx2(const PupilChordStore& chords,
                                                             const int* members, std::size_t n,
                                                             double along, double across, double ia,
                                                             double ic, double* out) {
  // Start and end of two chords side by side: the operations of the portable path on each.
  const __m256d alongV = _mm256_set1_pd(along);
  const __m256d iaV = _mm256_set1_pd(ia);
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const PupilChord& a = chords[members[i]];
    const PupilChord& b = chords[members[i + 1]];
    const double dla = (a.line - across) * ic;
    const double dlb = (b.line - across) * ic;
    const __m256d ends = _mm256_set_m128d(_mm_loadu_pd(&b.startPix), _mm_loadu_pd(&a.startPix));
    const __m256d d = _mm256_mul_pd(_mm256_sub_pd(ends, alongV), iaV);
    const __m256d dl = _mm256_set_pd(dlb * dlb, dlb * dlb, dla * dla, dla * dla);
    _mm256_storeu_pd(out + 2 * i, _mm256_add_pd(_mm256_mul_pd(d, d), dl));
  }
  return i;
}

__attribute__((target("avx2"))) int CountWithinAvx2(const double* v, std::size_t n, double lo,
                                                    double hi, std::size_t& done) {
  static constexpr int kInside[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
  const __m256d l = _mm256_set1_pd(lo);
  const __m256d h = _mm256_set1_pd(hi);
  int count = 0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d x = _mm256_loadu_pd(v + i);
    const int inside = _mm256_movemask_pd(
        _mm256_and_pd(_mm256_cmp_pd(x, l, _CMP_GE_OQ), _mm256_cmp_pd(x, h, _CMP_LE_OQ)));
    count += kInside[inside];
  }
  done = i;
  return count;
}
#endif

}  // namespace

void PupilVoteBins(const float* entries, std::ptrdiff_t stride, const int* lines,
                   const double* positions, std::size_t n, int binMin, int* bins) {
  std::size_t i = 0;
#if defined(__SSE2__)
  if (UseAvx2()) i = VoteBinsAvx2(entries, stride, lines, positions, n, binMin, bins);
  for (; i + 2 <= n; i += 2) {
    const __m128d t = _mm_set_pd(entries[lines[i + 1] * stride], entries[lines[i] * stride]);
    const __m128i b = NearestSse2(_mm_sub_pd(t, _mm_loadu_pd(positions + i)));
    bins[i] = _mm_cvtsi128_si32(b) - binMin;
    bins[i + 1] = _mm_cvtsi128_si32(_mm_shuffle_epi32(b, 1)) - binMin;
  }
#endif
  for (; i < n; ++i) {
    bins[i] = NearestInRange(entries[lines[i] * stride] - positions[i]) - binMin;
  }
}

void PupilEndDistances(const PupilChordStore& chords, const int* members, std::size_t n,
                       double along, double across, double ia, double ic, double* out) {
  static_assert(offsetof(PupilChord, endPix) == offsetof(PupilChord, startPix) + sizeof(double));
  std::size_t i = 0;
#if defined(__SSE2__)
  if (UseAvx2()) i = EndDistancesAvx2(chords, members, n, along, across, ia, ic, out);
  const __m128d alongV = _mm_set1_pd(along);
  const __m128d iaV = _mm_set1_pd(ia);
  for (; i < n; ++i) {
    const PupilChord& c = chords[members[i]];
    const double dl = (c.line - across) * ic;
    const __m128d d = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(&c.startPix), alongV), iaV);
    _mm_storeu_pd(out + 2 * i, _mm_add_pd(_mm_mul_pd(d, d), _mm_set1_pd(dl * dl)));
  }
#else
  for (; i < n; ++i) {
    const PupilChord& c = chords[members[i]];
    const double dl = (c.line - across) * ic;
    const double ds = (c.startPix - along) * ia;
    const double de = (c.endPix - along) * ia;
    out[2 * i] = ds * ds + dl * dl;
    out[2 * i + 1] = de * de + dl * dl;
  }
#endif
}

int CountWithin(const double* v, std::size_t n, double lo, double hi) {
  int count = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  if (UseAvx2()) count = CountWithinAvx2(v, n, lo, hi, i);
  const __m128d l = _mm_set1_pd(lo);
  const __m128d h = _mm_set1_pd(hi);
  for (; i + 2 <= n; i += 2) {
    const __m128d x = _mm_loadu_pd(v + i);
    const int inside = _mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(x, l), _mm_cmple_pd(x, h)));
    count += (inside & 1) + (inside >> 1);
  }
#endif
  for (; i < n; ++i) count += v[i] >= lo && v[i] <= hi;
  return count;
}

}  // namespace vistrel
