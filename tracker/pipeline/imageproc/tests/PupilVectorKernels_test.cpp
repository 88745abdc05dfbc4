// The pupil finder's chord loops against plain reference loops, with the AVX2 and the portable
// code: the best pair of vote bins (ties, the bins that take no votes, far outliers, many
// chords, few bins and many), which must pick exactly what a histogram of every bin would, and
// the chord ends counted within each annulus of a circle fit (bounds included, any number of
// chords and radii).
#include "PupilVectorKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BothSimdPaths.h"
#include "SimdLevel.h"

namespace vistrel {
namespace {

class PupilVectorKernelsTest : public BothSimdPaths {};

// Every bin counted, then the pairs from the lowest bin up: what the vote must choose.
PupilBinPair ReferencePair(const std::vector<int>& bins, int binCount) {
  std::vector<int> votes(binCount + 1, 0);
  for (int b : bins) {
    if (b >= 1 && b < binCount) ++votes[b];
  }
  PupilBinPair best;
  for (int b = 0; b < binCount; ++b) {
    const int sum = votes[b] + votes[b + 1];
    if (sum > best.sum) best = {sum, b};
  }
  return best;
}

PupilBinPair BestPair(std::vector<int> bins, int binCount, std::vector<int>& counts) {
  const std::size_t n = bins.size();
  bins.resize(n + kPupilBinPadding, 12345);
  return PupilBestBinPair(bins.data(), n, binCount, counts.data());
}

TEST_P(PupilVectorKernelsTest, TheBestPairOfBinsIsTheOneAHistogramOfEveryBinGives) {
  constexpr int kBinCount = 1000;
  struct Case {
    const char* name;
    std::vector<int> bins;
    PupilBinPair expected;
  };
  const std::vector<int> many(100, 40);
  std::vector<int> manyAndMore = many;
  manyAndMore.insert(manyAndMore.end(), 101, 700);
  const Case cases[] = {
      {"one chord", {7}, {1, 6}},
      {"a run in one bin", {9, 9, 9, 9}, {4, 8}},
      {"two neighbouring bins", {9, 10, 10, 9, 10}, {5, 9}},
      {"equal pairs: the lower one", {5, 6, 20, 21}, {2, 5}},
      {"a pair beats a lone bin", {30, 30, 30, 50, 51, 51, 52, 51}, {4, 50}},
      {"bin 0 takes no votes", {0, 0, 0, 0, 4}, {1, 3}},
      {"bins from binCount on take no votes", {kBinCount, kBinCount, kBinCount + 5, 999}, {1, 998}},
      {"bin 1 alone pairs with bin 0", {1, 1}, {2, 0}},
      {"no bin takes votes", {0, -3, kBinCount, -100000, 100000}, {0, 0}},
      {"far outliers beside a cluster", {-500, 300, 301, 300, 200000, 301, 450}, {4, 300}},
      {"a spread wider than a byte", {2, 3, 250, 251, 251, 600}, {3, 250}},
      {"23 bins apart", {100, 100, 123, 123, 123}, {3, 122}},
      {"24 bins apart", {100, 100, 124, 124, 124}, {3, 123}},
      {"many chords in one bin", many, {100, 39}},
      {"many chords in two places", manyAndMore, {101, 699}},
  };
  std::vector<int> counts(kBinCount + 1, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ReferencePair(c.bins, kBinCount).sum, c.expected.sum);
    ASSERT_EQ(ReferencePair(c.bins, kBinCount).bin, c.expected.bin);
    const PupilBinPair got = BestPair(c.bins, kBinCount, counts);
    EXPECT_EQ(got.sum, c.expected.sum);
    EXPECT_EQ(got.bin, c.expected.bin);
    ASSERT_EQ(std::count(counts.begin(), counts.end(), 0), kBinCount + 1)
        << "the counts are left zero for the next vote";
  }
}

TEST_P(PupilVectorKernelsTest, TheBestPairOfBinsMatchesTheHistogramOnRandomVotes) {
  // Clusters of chords (one pupil's at a slope near its own, spread at the others) among
  // scattered ones, from one chord up to a full chord store, some beyond the bins.
  constexpr int kBinCount = 1400;
  std::mt19937 random(34);
  std::vector<int> counts(kBinCount + 1, 0);
  for (int trial = 0; trial < 3000; ++trial) {
    const int n = trial < 2900 ? 1 + static_cast<int>(random() % 130)
                               : 1 + static_cast<int>(random() % PupilChordStore::kCapacity);
    const int spread = 1 + static_cast<int>(random() % 40);
    const int centre = static_cast<int>(random() % (kBinCount + 40)) - 20;
    const int scattered = static_cast<int>(random() % 4);
    std::vector<int> bins;
    for (int i = 0; i < n; ++i) {
      const bool far = static_cast<int>(random() % 8) < scattered;
      bins.push_back(far ? static_cast<int>(random() % (kBinCount + 400)) - 200
                         : centre + static_cast<int>(random() % spread));
    }
    SCOPED_TRACE("trial " + std::to_string(trial));
    const PupilBinPair expected = ReferencePair(bins, kBinCount);
    const PupilBinPair got = BestPair(bins, kBinCount, counts);
    ASSERT_EQ(got.sum, expected.sum);
    ASSERT_EQ(got.bin, expected.bin);
  }
  EXPECT_EQ(std::count(counts.begin(), counts.end(), 0), kBinCount + 1);
}

TEST_P(PupilVectorKernelsTest, ChordEndsAreCountedInEveryAnnulusTheirSquaredDistanceFallsIn) {
  constexpr double kAlong = 50.25;
  constexpr double kAcross = 40.5;
  constexpr double kIa = 1.0 / 7.76;
  constexpr double kIc = 1.0 / 7.5;
  auto store = std::make_unique<PupilChordStore>();
  PupilChordStore& chords = *store;
  std::mt19937 random(3);
  std::uniform_real_distribution<double> reach(0.0, 30.0);
  auto squared = [](double end, int line) {
    const double d = (end - kAlong) * kIa;
    const double l = (line - kAcross) * kIc;
    return d * d + l * l;
  };
  PupilFitPoints points;
  for (const int n : {1, 3, 4, 5, 8, 37}) {
    for (int radii = 1; radii <= 12; ++radii) {
      SCOPED_TRACE(std::to_string(n) + " chords, " + std::to_string(radii) + " radii");
      // Members in no particular order, as a trimmed candidate's may be.
      std::vector<int> members;
      for (int i = 0; i < n; ++i) {
        PupilChord& c = chords[i];
        c.line = 20 + static_cast<int>(random() % 40);
        c.startPix = kAlong - reach(random);
        c.endPix = kAlong + reach(random);
        members.insert(members.begin() + static_cast<int>(random() % (members.size() + 1)), i);
      }
      std::vector<double> lo2(radii);
      std::vector<double> hi2(radii);
      for (int r = 0; r < radii; ++r) {
        const double lo = 0.35 + 0.3 * r;
        lo2[r] = lo * lo;
        hi2[r] = (lo + 0.3) * (lo + 0.3);
      }
      // Ends exactly on a bound count.
      lo2[radii / 2] = squared(chords[0].startPix, chords[0].line);
      hi2[radii - 1] = squared(chords[n - 1].endPix, chords[n - 1].line);
      std::vector<int> expected(radii, 0);
      for (int m : members) {
        for (const double end : {chords[m].startPix, chords[m].endPix}) {
          const double q = squared(end, chords[m].line);
          for (int r = 0; r < radii; ++r) expected[r] += q >= lo2[r] && q <= hi2[r];
        }
      }
      GatherFitPoints(chords, members.data(), members.size(), points);
      std::vector<int> counts(radii, -1);
      CountEndsInAnnuli(points, kAlong, kAcross, kIa, kIc, lo2.data(), hi2.data(), radii,
                        counts.data());
      EXPECT_EQ(counts, expected);
    }
  }
}

MORVANE_BOTH_SIMD_PATHS(PupilVectorKernelsTest);

}  // namespace
}  // namespace vistrel
