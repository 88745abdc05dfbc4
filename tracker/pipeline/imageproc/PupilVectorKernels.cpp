// The pupil finder's chord loops: two values at a time with SSE2 (the portable path on x86-64),
// four with AVX2, one at a time elsewhere.
#include "PupilVectorKernels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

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

// The vote bins of one chord for eight slopes: its line's entries e[0..7] less its position, to
// the nearest integer, less binMin; the same operations as VoteBinsAvx2 lane for lane.
__attribute__((target("avx2"))) inline __m256i EightSlopeBins(const float* e, __m256d position,
                                                              __m128i binMin) {
  const __m256d half = _mm256_set1_pd(0.5);
  const __m256d signBit = _mm256_set1_pd(-0.0);
  const __m128 entries = _mm_loadu_ps(e);
  const __m128 nextEntries = _mm_loadu_ps(e + 4);
  const __m256d v = _mm256_sub_pd(_mm256_cvtps_pd(entries), position);
  const __m256d w = _mm256_sub_pd(_mm256_cvtps_pd(nextEntries), position);
  const __m128i b =
      _mm256_cvttpd_epi32(_mm256_add_pd(v, _mm256_or_pd(_mm256_and_pd(v, signBit), half)));
  const __m128i c =
      _mm256_cvttpd_epi32(_mm256_add_pd(w, _mm256_or_pd(_mm256_and_pd(w, signBit), half)));
  return _mm256_set_m128i(_mm_sub_epi32(c, binMin), _mm_sub_epi32(b, binMin));
}

// Four vectors of eight int32 lanes (slopes 0..31) as 32 int8 lanes in the same order; values
// outside -128..127 saturate.
__attribute__((target("avx2"))) inline __m256i PackSlopeLanes(const __m256i* v) {
  const __m256i packed =
      _mm256_packs_epi16(_mm256_packs_epi32(v[0], v[1]), _mm256_packs_epi32(v[2], v[3]));
  // The packs work within each half: put the four-lane groups back in slope order.
  return _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// Slot s's counts in every lane, after slot s - 1's (below): the pair of the two is kept where
// its sum is larger than the best so far.
__attribute__((target("avx2"))) inline void TakeSlot(int s, __m256i count, __m256i& below,
                                                     __m256i& bestSum, __m256i& bestSlot) {
  const __m256i sum = _mm256_add_epi8(below, count);
  const __m256i notAbove = _mm256_cmpeq_epi8(_mm256_max_epu8(sum, bestSum), bestSum);
  bestSum = _mm256_blendv_epi8(sum, bestSum, notAbove);
  bestSlot = _mm256_blendv_epi8(_mm256_set1_epi8(static_cast<char>(s)), bestSlot, notAbove);
  below = count;
}

__attribute__((target("avx2"))) int BestPairsOfAllSlopesAvx2(const float* entries, const int* lines,
                                                             const double* positions, std::size_t n,
                                                             int binMin, int binCount,
                                                             PupilBinPair* pairs) {
  constexpr int kVectors = kPupilSlopeLanes / 8;
  // Each chord's bins less the first chord's, one byte a slope: within the spread taken here
  // they never saturate.
  __m256i relative[kPupilAllSlopesMaxChords];
  const __m128i offset = _mm_set1_epi32(binMin);
  __m256i first[kVectors];
  __m256i lowest[kVectors];
  __m256i highest[kVectors];
  for (std::size_t i = 0; i < n; ++i) {
    const float* e = entries + static_cast<std::ptrdiff_t>(lines[i]) * kPupilSlopeLanes;
    const __m256d position = _mm256_set1_pd(positions[i]);
    __m256i r[kVectors];
    for (int q = 0; q < kVectors; ++q) {
      const __m256i bins = EightSlopeBins(e + 8 * q, position, offset);
      if (i == 0) {
        first[q] = bins;
        lowest[q] = highest[q] = _mm256_setzero_si256();
      }
      r[q] = _mm256_sub_epi32(bins, first[q]);
      lowest[q] = _mm256_min_epi32(lowest[q], r[q]);
      highest[q] = _mm256_max_epi32(highest[q], r[q]);
    }
    relative[i] = PackSlopeLanes(r);
  }
  alignas(32) std::array<int, kPupilSlopeLanes> base{};
  alignas(32) std::array<int, kPupilSlopeLanes> low{};
  alignas(32) std::array<int, kPupilSlopeLanes> high{};
  for (int q = 0; q < kVectors; ++q) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(base.data() + 8 * q), first[q]);
    _mm256_store_si256(reinterpret_cast<__m256i*>(low.data() + 8 * q), lowest[q]);
    _mm256_store_si256(reinterpret_cast<__m256i*>(high.data() + 8 * q), highest[q]);
  }
  int widest = 0;
  for (int k = 0; k < kPupilVoteSlopes; ++k) {
    const int spread = high[k] - low[k];
    // Bins beyond a byte, or bins that take no vote: the slope by slope vote sorts them out.
    if (spread > kPupilAllSlopesMaxSpread || base[k] + low[k] < 1 ||
        base[k] + high[k] > binCount - 1) {
      return 0;
    }
    if (spread <= 1) {
      // Every chord votes for bins b and b + 1 (b the lowest, or the one below it when all
      // vote for one bin, the lower pair winning a tie): no pair of any slope holds more, and
      // every earlier slope's best pair holds fewer (its chords spread over three bins or
      // more), so this slope wins the vote without the counts.
      std::fill(pairs, pairs + k, PupilBinPair{});
      pairs[k] = {static_cast<int>(n), base[k] + low[k] + spread - 1};
      return k + 1;
    }
    widest = std::max(widest, spread);
  }
  // Slot s of slope k is bin base + low + s. The pair (b, b + 1) for b = base + low + s - 1 sums
  // slots s - 1 and s; from s = 0 (the lowest bin alone) to widest + 1 (the highest alone), the
  // first largest sum is kept, so the lowest bin wins a tie. Counts and sums fit a byte: a
  // chord votes for one bin a slope, and there are at most 255 chords.
  const __m256i lowSlot = PackSlopeLanes(lowest);
  __m256i below = _mm256_setzero_si256();
  __m256i bestSum = _mm256_setzero_si256();
  __m256i bestSlot = _mm256_setzero_si256();
  // Two slots counted in one pass over the chords. Slot widest + 1 holds no chord in any lane
  // (a slope's chords lie in its slots 0..spread), so its count is 0 as well.
  for (int s = 0; s <= widest + 1; s += 2) {
    const __m256i slot = _mm256_add_epi8(lowSlot, _mm256_set1_epi8(static_cast<char>(s)));
    const __m256i nextSlot = _mm256_add_epi8(slot, _mm256_set1_epi8(1));
    __m256i count = _mm256_setzero_si256();
    __m256i nextCount = _mm256_setzero_si256();
    for (std::size_t i = 0; i < n; ++i) {
      count = _mm256_sub_epi8(count, _mm256_cmpeq_epi8(relative[i], slot));
      nextCount = _mm256_sub_epi8(nextCount, _mm256_cmpeq_epi8(relative[i], nextSlot));
    }
    TakeSlot(s, count, below, bestSum, bestSlot);
    if (s + 1 <= widest + 1) TakeSlot(s + 1, nextCount, below, bestSum, bestSlot);
  }
  alignas(32) std::array<std::uint8_t, kPupilSlopeLanes> sums{};
  alignas(32) std::array<std::uint8_t, kPupilSlopeLanes> slots{};
  _mm256_store_si256(reinterpret_cast<__m256i*>(sums.data()), bestSum);
  _mm256_store_si256(reinterpret_cast<__m256i*>(slots.data()), bestSlot);
  for (int k = 0; k < kPupilVoteSlopes; ++k) {
    pairs[k] =
        sums[k] == 0 ? PupilBinPair{} : PupilBinPair{sums[k], base[k] + low[k] + slots[k] - 1};
  }
  return kPupilVoteSlopes;
}

__attribute__((target("avx2"))) inline int SumLanes(__m256i v) {
  alignas(32) std::array<long long, 4> lanes{};
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes.data()), v);
  return static_cast<int>(lanes[0] + lanes[1] + lanes[2] + lanes[3]);
}

// M radii at once: each end's squared distance computed once and compared with each annulus;
// the counts are kept in the lanes (a comparison that holds is -1). With kMayStop, the counts are
// kept whole after each group of four chords instead, and the count stops, returning false, once
// no radius can reach `least` (see CountEndsInAnnuliReaching).
template <int M, bool kMayStop>
__attribute__((target("avx2,popcnt"))) bool CountEndsInAnnuliAvx2(
    const PupilFitPoints& p, std::size_t first, std::size_t last, double along, double across,
    double ia, double ic, const double* lo2, const double* hi2, int least, int* counts) {
  const __m256d alongV = _mm256_set1_pd(along);
  const __m256d acrossV = _mm256_set1_pd(across);
  const __m256d iaV = _mm256_set1_pd(ia);
  const __m256d icV = _mm256_set1_pd(ic);
  __m256d lo[M];
  __m256d hi[M];
  __m256i inside[M];
  int held[M];
  for (int r = 0; r < M; ++r) {
    lo[r] = _mm256_set1_pd(lo2[r]);
    hi[r] = _mm256_set1_pd(hi2[r]);
    inside[r] = _mm256_setzero_si256();
    held[r] = 0;
  }
  // A radius can still reach `least` while its count is at least `least` less the two ends of
  // every chord not yet counted.
  long long bar = static_cast<long long>(least) - 2 * static_cast<long long>(last - first);
  // With kMayStop the groups are taken from both ends of the run inwards, first, last, second,
  // second to last and so on: away from the middle line a centre off the pupil's moves the ends
  // of one end of the run into a smaller annulus and those of the other into a larger one, so
  // every radius misses some of the first few groups.
  const std::size_t groups = (last - first) / 4;
  for (std::size_t t = 0; t < groups; ++t) {
    std::size_t i = first + 4 * t;
    if constexpr (kMayStop) i = t % 2 == 0 ? first + 4 * (t / 2) : last - 4 * (t / 2 + 1);
    const __m256d dl = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(&p.lines[i]), acrossV), icV);
    const __m256d dl2 = _mm256_mul_pd(dl, dl);
    const __m256d ds = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(&p.starts[i]), alongV), iaV);
    const __m256d de = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(&p.ends[i]), alongV), iaV);
    const __m256d qs = _mm256_add_pd(_mm256_mul_pd(ds, ds), dl2);
    const __m256d qe = _mm256_add_pd(_mm256_mul_pd(de, de), dl2);
    int most = 0;
    for (int r = 0; r < M; ++r) {
      const __m256d s =
          _mm256_and_pd(_mm256_cmp_pd(qs, lo[r], _CMP_GE_OQ), _mm256_cmp_pd(qs, hi[r], _CMP_LE_OQ));
      const __m256d e =
          _mm256_and_pd(_mm256_cmp_pd(qe, lo[r], _CMP_GE_OQ), _mm256_cmp_pd(qe, hi[r], _CMP_LE_OQ));
      if constexpr (kMayStop) {
        held[r] += _mm_popcnt_u32(static_cast<unsigned>(_mm256_movemask_pd(s)) |
                                  static_cast<unsigned>(_mm256_movemask_pd(e)) << 4);
        most = std::max(most, held[r]);
      } else {
        inside[r] = _mm256_sub_epi64(inside[r], _mm256_castpd_si256(s));
        inside[r] = _mm256_sub_epi64(inside[r], _mm256_castpd_si256(e));
      }
    }
    if constexpr (kMayStop) {
      bar += 8;
      if (most < bar) {
        std::copy(held, held + M, counts);
        return false;
      }
    }
  }
  for (int r = 0; r < M; ++r) counts[r] = kMayStop ? held[r] : SumLanes(inside[r]);
  // After the last group the bar is `least` itself.
  return groups > 0 || least <= 0;
}

// Up to four annuli a pass over the ends; true where some pass went to its end.
template <bool kMayStop>
__attribute__((target("avx2,popcnt"))) bool CountEndsInAnnuliOfEveryPassAvx2(
    const PupilFitPoints& points, std::size_t first, std::size_t last, double along, double across,
    double ia, double ic, const double* lo2, const double* hi2, int radii, int least, int* counts) {
  bool reached = false;
  for (int r = 0; r < radii; r += 4) {
    const int m = std::min(radii - r, 4);
    auto* const pass = m == 1   ? CountEndsInAnnuliAvx2<1, kMayStop>
                       : m == 2 ? CountEndsInAnnuliAvx2<2, kMayStop>
                       : m == 3 ? CountEndsInAnnuliAvx2<3, kMayStop>
                                : CountEndsInAnnuliAvx2<4, kMayStop>;
    reached |=
        pass(points, first, last, along, across, ia, ic, lo2 + r, hi2 + r, least, counts + r);
  }
  return reached;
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

int PupilBestBinPairsOfAllSlopes(const float* entries, const int* lines, const double* positions,
                                 std::size_t n, int binMin, int binCount, PupilBinPair* pairs) {
#if defined(__SSE2__)
  if (UseAvx2() && n >= 1 && n <= kPupilAllSlopesMaxChords) {
    return BestPairsOfAllSlopesAvx2(entries, lines, positions, n, binMin, binCount, pairs);
  }
#endif
  (void)entries, (void)lines, (void)positions, (void)n, (void)binMin, (void)binCount, (void)pairs;
  return 0;
}

void GatherFitPoints(const PupilChordStore& chords, const int* members, std::size_t n,
                     PupilFitPoints& out) {
  const std::size_t padded = (n + 3) / 4 * 4;
  out.starts.resize(padded);
  out.ends.resize(padded);
  out.lines.resize(padded);
  for (std::size_t i = 0; i < n; ++i) {
    const PupilChord& c = chords[members[i]];
    out.starts[i] = c.startPix;
    out.ends[i] = c.endPix;
    out.lines[i] = c.line;
  }
  for (std::size_t i = n; i < padded; ++i) {
    out.starts[i] = 0.0;
    out.ends[i] = 0.0;
    out.lines[i] = std::numeric_limits<double>::quiet_NaN();
  }
}

namespace {

// The portable count of CountEndsInAnnuli and CountEndsInAnnuliReaching, one chord at a time.
bool CountEndsInAnnuliOneByOne(const PupilFitPoints& points, std::size_t first, std::size_t last,
                               double along, double across, double ia, double ic, const double* lo2,
                               const double* hi2, int radii, int least, int* counts) {
  std::fill(counts, counts + radii, 0);
  long long bar = static_cast<long long>(least) - 2 * static_cast<long long>(last - first);
  for (std::size_t i = first; i < last; ++i) {
    const double dl = (points.lines[i] - across) * ic;
    const double ds = (points.starts[i] - along) * ia;
    const double de = (points.ends[i] - along) * ia;
    const double qs = ds * ds + dl * dl;
    const double qe = de * de + dl * dl;
    int most = 0;
    for (int r = 0; r < radii; ++r) {
      counts[r] += (qs >= lo2[r] && qs <= hi2[r]) + (qe >= lo2[r] && qe <= hi2[r]);
      most = std::max(most, counts[r]);
    }
    bar += 2;
    if (most < bar) return false;
  }
  return last > first || least <= 0;
}

}  // namespace

void CountEndsInAnnuli(const PupilFitPoints& points, std::size_t first, std::size_t last,
                       double along, double across, double ia, double ic, const double* lo2,
                       const double* hi2, int radii, int* counts) {
  last = std::min(last, points.lines.size());
#if defined(__SSE2__)
  if (UseAvx2()) {
    CountEndsInAnnuliOfEveryPassAvx2<false>(points, first, last, along, across, ia, ic, lo2, hi2,
                                            radii, 0, counts);
    return;
  }
#endif
  CountEndsInAnnuliOneByOne(points, first, last, along, across, ia, ic, lo2, hi2, radii, 0, counts);
}

bool CountEndsInAnnuliReaching(const PupilFitPoints& points, std::size_t first, std::size_t last,
                               double along, double across, double ia, double ic, const double* lo2,
                               const double* hi2, int radii, int least, int* counts) {
  last = std::min(last, points.lines.size());
#if defined(__SSE2__)
  if (UseAvx2()) {
    return CountEndsInAnnuliOfEveryPassAvx2<true>(points, first, last, along, across, ia, ic, lo2,
                                                  hi2, radii, least, counts);
  }
#endif
  return CountEndsInAnnuliOneByOne(points, first, last, along, across, ia, ic, lo2, hi2, radii,
                                   least, counts);
}

}  // namespace vistrel
