// The circle fit's search over trial centres and its count of the ends on the circle kept.
#include "PupilCircleFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "SimdLevel.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace vistrel {
namespace {

// Whether an end lies on the circle: its distance, as std::hypot gives it, within [lo, hi]. The
// squared distance settles every end that is not within a hair of either bound (its error is a
// few units in the last place, far below the margin), and hypot settles the rest.
struct CircleBounds {
  CircleBounds(double least, double most)
      : lo(least),
        hi(most),
        loInside(least * least * (1.0 + kMargin)),
        loOutside(least * least * (1.0 - kMargin)),
        hiInside(most * most * (1.0 - kMargin)),
        hiOutside(most * most * (1.0 + kMargin)) {}

  // By the squared distance where it settles it, by hypot otherwise.
  bool Holds(double da, double dl) const {
    const double q = da * da + dl * dl;
    const bool inside = (q > loInside) & (q < hiInside);
    const bool outside = (q < loOutside) | (q > hiOutside);
    if (inside | outside) [[likely]]
      return inside;
    return ByHypot(da, dl);
  }
  bool ByHypot(double da, double dl) const {
    const double d = std::hypot(da, dl);
    return d >= lo && d <= hi;
  }

  static constexpr double kMargin = 1e-9;
  double lo;
  double hi;
  double loInside;
  double loOutside;
  double hiInside;
  double hiOutside;
};

// The ends on the circle, chord by chord in member order.
struct CircleTally {
  void Add(int ends, double line) {
    if (ends == 0) return;
    // The step to this chord's line from the last one with an end on the circle; a chord's second
    // end adds a step of 0, which never raises the largest.
    if (points.count > 0)
      points.largestGapLines = std::max(points.largestGapLines, line - lastLine);
    lastLine = line;
    points.count += ends;
  }
  PupilCirclePoints points;
  double lastLine = 0.0;
};

#if defined(__SSE2__)
// CircleBounds' squared bounds in every lane.
struct SquaredBoundsAvx2 {
  __attribute__((target("avx2"))) explicit SquaredBoundsAvx2(const CircleBounds& b)
      : loInside(_mm256_set1_pd(b.loInside)),
        loOutside(_mm256_set1_pd(b.loOutside)),
        hiInside(_mm256_set1_pd(b.hiInside)),
        hiOutside(_mm256_set1_pd(b.hiOutside)) {}
  // Bit c of `inside`: the squared distance in lane c puts the end on the circle; of `open`: it
  // does not settle where the end lies.
  __attribute__((target("avx2"))) void Settle(__m256d q, int& inside, int& open) const {
    const __m256d in = _mm256_and_pd(_mm256_cmp_pd(q, loInside, _CMP_GT_OQ),
                                     _mm256_cmp_pd(q, hiInside, _CMP_LT_OQ));
    const __m256d out = _mm256_or_pd(_mm256_cmp_pd(q, loOutside, _CMP_LT_OQ),
                                     _mm256_cmp_pd(q, hiOutside, _CMP_GT_OQ));
    inside = _mm256_movemask_pd(in);
    open = ~_mm256_movemask_pd(_mm256_or_pd(in, out)) & 0xf;
  }
  __m256d loInside;
  __m256d loOutside;
  __m256d hiInside;
  __m256d hiOutside;
};

// Four chords at a time; an end the squared distance does not settle goes to hypot, as in
// CircleBounds::Holds.
__attribute__((target("avx2"))) PupilCirclePoints PointsOnCircleAvx2(const PupilFitPoints& p,
                                                                     std::size_t n, double along,
                                                                     double across, double ia,
                                                                     double ic,
                                                                     const CircleBounds& bounds) {
  const __m256d alongV = _mm256_set1_pd(along);
  const __m256d acrossV = _mm256_set1_pd(across);
  const __m256d iaV = _mm256_set1_pd(ia);
  const __m256d icV = _mm256_set1_pd(ic);
  const SquaredBoundsAvx2 squared(bounds);
  CircleTally tally;
  for (std::size_t i = 0; i < n; i += 4) {
    const __m256d dl = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(&p.lines[i]), acrossV), icV);
    const __m256d dl2 = _mm256_mul_pd(dl, dl);
    const __m256d ds = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(&p.starts[i]), alongV), iaV);
    const __m256d de = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(&p.ends[i]), alongV), iaV);
    int startInside = 0;
    int startOpen = 0;
    int endInside = 0;
    int endOpen = 0;
    squared.Settle(_mm256_add_pd(_mm256_mul_pd(ds, ds), dl2), startInside, startOpen);
    squared.Settle(_mm256_add_pd(_mm256_mul_pd(de, de), dl2), endInside, endOpen);
    const std::size_t chords = std::min<std::size_t>(n - i, 4);
    for (std::size_t c = 0; c < chords; ++c) {
      const double line = p.lines[i + c];
      int ends = (startInside >> c & 1) + (endInside >> c & 1);
      if ((startOpen | endOpen) >> c & 1) [[unlikely]] {
        const double l = (line - across) * ic;
        if (startOpen >> c & 1) ends += bounds.ByHypot((p.starts[i + c] - along) * ia, l);
        if (endOpen >> c & 1) ends += bounds.ByHypot((p.ends[i + c] - along) * ia, l);
      }
      tally.Add(ends, line);
    }
  }
  return tally.points;
}
#endif

}  // namespace

PupilFitCircle BestFitCircle(const PupilFitPoints& points, std::size_t n,
                             const PupilFitCentres& centres, const PupilFitAnnuli& annuli) {
  PupilFitCircle best;
  best.acrossPix = centres.midLine;
  const int radii = annuli.radii;
  const double* lo2 = annuli.lo2;
  const double* hi2 = annuli.hi2;
  const double ia = annuli.ia;
  const double ic = annuli.ic;
  auto alongAt = [&](double across) {
    return centres.geometry->SymmetryLineAt(centres.slope, centres.bin, across);
  };
  // An end whose line alone lies farther from a centre than the widest annulus reaches counts
  // for no radius there (its squared distance is at least its line's term). The members are in
  // line order, so the ends within reach of a centre's line are one run of members, which
  // moves on as the centres do.
  const std::vector<double>& lines = points.lines;
  const bool inLineOrder = std::is_sorted(lines.begin(), lines.begin() + n);
  const double reach2 = *std::max_element(hi2, hi2 + radii);
  auto outOfReach = [&](std::size_t i, double across) {
    const double dl = (lines[i] - across) * ic;
    return dl * dl > reach2;
  };
  // Moves the run first..last-1 on to the members within reach of a centre's line, for centres
  // taken in rising order.
  auto advance = [&](double across, std::size_t& first, std::size_t& last) {
    while (first < n && lines[first] <= across && outOfReach(first, across)) ++first;
    last = std::max(last, first);
    while (last < n && !(lines[last] > across && outOfReach(last, across))) ++last;
  };
  // The run widened to whole groups of four: the ends added are out of reach as well.
  auto groupFirst = [](std::size_t first) { return first / 4 * 4; };
  auto groupLast = [](std::size_t last) { return (last + 3) / 4 * 4; };

  // The circle kept is the last one tried with the most ends of all. So a radius at a centre
  // matters only where it holds at least as many ends as the best circle before it, and at
  // least as many as some circle has: the middle centre's best, counted first (the pupil's
  // centre mostly lies there), and more than that before the middle, which would replace a
  // circle with as many. A centre none of whose radii can hold that many ends is passed over:
  // where its run of members holds too few, or as soon as its ends counted so far leave too
  // few to come.
  const double middleAcross = centres.midLine + 0 * centres.step;
  const double middleAlong = alongAt(middleAcross);
  std::array<int, kPupilFitMaxRadii> middleCounts;
  int middleBest = -1;
  if (inLineOrder) {
    std::size_t first = 0;
    std::size_t last = 0;
    advance(middleAcross, first, last);
    CountEndsInAnnuli(points, groupFirst(first), groupLast(last), middleAlong, middleAcross, ia, ic,
                      lo2, hi2, radii, middleCounts.data());
    middleBest = *std::max_element(middleCounts.begin(), middleCounts.begin() + radii);
  }
  std::size_t first = 0;  // the run of members within reach: first..last-1
  std::size_t last = inLineOrder ? 0 : n;
  std::array<int, kPupilFitMaxRadii> counts;
  for (int j = -centres.k; j <= centres.k; ++j) {
    const double across = centres.midLine + j * centres.step;
    int least = best.count;  // the ends a radius here must hold to matter
    if (inLineOrder) {
      advance(across, first, last);
      least = std::max(least, j < 0 ? middleBest + 1 : middleBest);
      if (static_cast<int>(2 * (last - first)) < least) continue;
    }
    double along = 0.0;
    if (inLineOrder && j == 0) {
      along = middleAlong;
      counts = middleCounts;
    } else {
      along = alongAt(across);
      if (!CountEndsInAnnuliReaching(points, groupFirst(first), groupLast(last), along, across, ia,
                                     ic, lo2, hi2, radii, least, counts.data())) {
        continue;
      }
    }
    for (int r = 0; r < radii; ++r) {
      if (counts[r] >= least) {
        least = counts[r];
        best = {counts[r], r, across, along};
      }
    }
  }
  return best;
}

PupilCirclePoints PointsOnCircle(const PupilFitPoints& points, std::size_t n, double along,
                                 double across, double ia, double ic, double lo, double hi) {
  const CircleBounds bounds(lo, hi);
#if defined(__SSE2__)
  if (UseAvx2()) return PointsOnCircleAvx2(points, n, along, across, ia, ic, bounds);
#endif
  CircleTally tally;
  for (std::size_t i = 0; i < n; ++i) {
    const double line = points.lines[i];
    const double dl = (line - across) * ic;
    tally.Add(bounds.Holds((points.starts[i] - along) * ia, dl) +
                  bounds.Holds((points.ends[i] - along) * ia, dl),
              line);
  }
  return tally.points;
}

}  // namespace vistrel
