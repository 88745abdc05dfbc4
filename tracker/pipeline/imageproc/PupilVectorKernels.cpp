// The pupil finder's chord loops: two values at a time with SSE2 (the portable path on x86-64),
// four with AVX2, one at a time elsewhere.
#include "PupilVectorKernels.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "Rounding.h"
#include "SimdLevel.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace vistrel {
namespace {

// The pairs (b, b + 1) for b from lo - 1 to hi, where count(b) gives the votes of bin b within
// lo..hi and no bin outside it has any: the largest sum, the lowest b on ties.
template <typename CountOf>
PupilBinPair BestPairOf(int lo, int hi, CountOf count) {
  PupilBinPair best;
  int below = 0;  // votes of bin b
  for (int b = lo - 1; b <= hi; ++b) {
    const int above = b < hi ? count(b + 1) : 0;
    const int sum = below + above;
    if (sum > best.sum) best = {sum, b};
    below = above;
  }
  return best;
}

// Every chord's bin counted one at a time; clears the counts it used.
PupilBinPair BestPairCountedOneByOne(const int* bins, std::size_t n, int lo, int hi, int* counts) {
  for (std::size_t i = 0; i < n; ++i) {
    const int b = bins[i];
    if (b >= lo && b <= hi) ++counts[b];
  }
  const PupilBinPair best = BestPairOf(lo, hi, [counts](int b) { return counts[b]; });
  std::memset(counts + lo, 0, sizeof(int) * static_cast<std::size_t>(hi - lo + 1));
  return best;
}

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

// The chords' bins lie within a few bins of each other at most slopes: with at most this many
// bins from the lowest to the highest, each bin's votes are counted over 32 chords at a time.
constexpr int kFewBins = 24;

__attribute__((target("avx2"))) void BinRangeAvx2(const int* bins, std::size_t n, int& lowest,
                                                  int& highest) {
  __m256i lo = _mm256_set1_epi32(bins[0]);
  __m256i hi = lo;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bins + i));
    lo = _mm256_min_epi32(lo, v);
    hi = _mm256_max_epi32(hi, v);
  }
  alignas(32) std::array<int, 8> l{};
  alignas(32) std::array<int, 8> h{};
  _mm256_store_si256(reinterpret_cast<__m256i*>(l.data()), lo);
  _mm256_store_si256(reinterpret_cast<__m256i*>(h.data()), hi);
  lowest = *std::min_element(l.begin(), l.end());
  highest = *std::max_element(h.begin(), h.end());
  for (; i < n; ++i) {
    lowest = std::min(lowest, bins[i]);
    highest = std::max(highest, bins[i]);
  }
}

// Bins lo..hi, hi - lo < kFewBins: the bins less lo packed into bytes, 32 chords to a vector
// (bins outside lo..hi saturate outside 0..kFewBins - 1), and each bin's votes counted with one
// comparison per vector. The pad after the n bins is overwritten with lo - 1, which no bin
// counted takes.
__attribute__((target("avx2,popcnt"))) PupilBinPair BestPairOfFewBinsAvx2(int* bins, std::size_t n,
                                                                          int lo, int hi) {
  constexpr std::size_t kMaxBlocks = (PupilChordStore::kCapacity + 31) / 32;
  __m256i packed[kMaxBlocks];
  const std::size_t blocks = std::min((n + 31) / 32, kMaxBlocks);
  std::fill(bins + n, bins + blocks * 32, lo - 1);
  const __m256i offset = _mm256_set1_epi32(lo);
  for (std::size_t k = 0; k < blocks; ++k) {
    const __m256i* b = reinterpret_cast<const __m256i*>(bins + 32 * k);
    const __m256i b0 = _mm256_sub_epi32(_mm256_loadu_si256(b), offset);
    const __m256i b1 = _mm256_sub_epi32(_mm256_loadu_si256(b + 1), offset);
    const __m256i b2 = _mm256_sub_epi32(_mm256_loadu_si256(b + 2), offset);
    const __m256i b3 = _mm256_sub_epi32(_mm256_loadu_si256(b + 3), offset);
    // The packing mixes the order of the chords, which a count does not need.
    packed[k] = _mm256_packs_epi16(_mm256_packs_epi32(b0, b1), _mm256_packs_epi32(b2, b3));
  }
  std::array<int, kFewBins> counts{};
  for (int slot = 0; slot <= hi - lo; ++slot) {
    const __m256i s = _mm256_set1_epi8(static_cast<char>(slot));
    int c = 0;
    for (std::size_t k = 0; k < blocks; ++k) {
      const int match = _mm256_movemask_epi8(_mm256_cmpeq_epi8(packed[k], s));
      c += _mm_popcnt_u32(static_cast<unsigned>(match));
    }
    counts[slot] = c;
  }
  return BestPairOf(lo, hi, [&counts, lo](int b) { return counts[b - lo]; });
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

PupilBinPair PupilBestBinPair(int* bins, std::size_t n, int binCount, int* counts) {
  if (n == 0) return {};
  int lowest = bins[0];
  int highest = bins[0];
#if defined(__SSE2__)
  const bool avx2 = UseAvx2();
  if (avx2) {
    BinRangeAvx2(bins, n, lowest, highest);
  } else
#endif
  {
    for (std::size_t i = 1; i < n; ++i) {
      lowest = std::min(lowest, bins[i]);
      highest = std::max(highest, bins[i]);
    }
  }
  // Bin 0 and the bins from binCount on take no votes.
  const int lo = std::max(lowest, 1);
  const int hi = std::min(highest, binCount - 1);
  if (lo > hi) return {};
#if defined(__SSE2__)
  if (avx2 && hi - lo < kFewBins) return BestPairOfFewBinsAvx2(bins, n, lo, hi);
#endif
  return BestPairCountedOneByOne(bins, n, lo, hi, counts);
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
