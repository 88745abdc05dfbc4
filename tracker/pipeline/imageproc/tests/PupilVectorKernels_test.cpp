// The pupil finder's chord loops against plain reference loops, with the AVX2 and the portable
// code: the best pair of vote bins (ties, the bins that take no votes, far outliers, many
// chords, few bins and many), which must pick exactly what a histogram of every bin would; the
// vote of every slope at once, which must give each slope's pair or leave the vote to the slope
// by slope code; and the chord ends counted within each annulus of a circle fit (bounds
// included, any number of chords and radii), in full or until no radius can reach a least.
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

// Chords for the vote of all slopes at once: one table line of kPupilSlopeLanes entries a
// chord, and each chord's vote position.
struct SlopeVote {
  std::vector<float> entries;
  std::vector<int> lines;
  std::vector<double> positions;

  // Chord i's bin at slope k is bins[i][k] (binMin + bin as the entry, position 0); the unused
  // lane holds a value far beyond every bin.
  static SlopeVote OfBins(const std::vector<std::vector<int>>& bins, int binMin) {
    SlopeVote v;
    for (std::size_t i = 0; i < bins.size(); ++i) {
      for (int k = 0; k < kPupilSlopeLanes; ++k) {
        v.entries.push_back(k < kPupilVoteSlopes ? static_cast<float>(bins[i][k] + binMin) : 1e6f);
      }
      v.lines.push_back(static_cast<int>(i));
      v.positions.push_back(0.0);
    }
    return v;
  }
  // What the slope by slope vote gives for slope k.
  PupilBinPair OneSlope(int k, int binMin, int binCount) const {
    std::vector<int> bins(lines.size() + kPupilBinPadding);
    PupilVoteBins(entries.data() + k, kPupilSlopeLanes, lines.data(), positions.data(),
                  lines.size(), binMin, bins.data());
    std::vector<int> counts(binCount + 1, 0);
    return PupilBestBinPair(bins.data(), lines.size(), binCount, counts.data());
  }
  // Whether the vote of all slopes took the chords. When it did, the winner (the first slope
  // with the largest sum) must be the slope by slope vote's, and so must every pair it set,
  // but for the slopes it left at sum 0 before a slope whose pair holds every chord.
  bool AllSlopesAgree(int binMin, int binCount) const {
    PupilBinPair pairs[kPupilVoteSlopes];
    const int set = PupilBestBinPairsOfAllSlopes(entries.data(), lines.data(), positions.data(),
                                                 lines.size(), binMin, binCount, pairs);
    if (set == 0) return false;
    EXPECT_LE(set, kPupilVoteSlopes);
    const int all = static_cast<int>(lines.size());
    const bool settled = pairs[set - 1].sum == all;
    EXPECT_TRUE(set == kPupilVoteSlopes || settled) << "stopped at slope " << set - 1;
    int wantSlope = -1;
    PupilBinPair want;
    for (int k = 0; k < kPupilVoteSlopes; ++k) {
      const PupilBinPair one = OneSlope(k, binMin, binCount);
      if (one.sum > want.sum) wantSlope = k, want = one;
      if (k >= set) continue;
      if (settled && k < set - 1 && pairs[k].sum == 0) {
        EXPECT_LT(one.sum, all) << "slope " << k << " was passed over with every chord";
        continue;
      }
      EXPECT_EQ(pairs[k].sum, one.sum) << "slope " << k;
      EXPECT_EQ(pairs[k].bin, one.bin) << "slope " << k;
    }
    int gotSlope = -1;
    PupilBinPair got;
    for (int k = 0; k < set; ++k) {
      if (pairs[k].sum > got.sum) gotSlope = k, got = pairs[k];
    }
    EXPECT_EQ(gotSlope, wantSlope);
    EXPECT_EQ(got.sum, want.sum);
    EXPECT_EQ(got.bin, want.bin);
    return true;
  }
};

TEST_P(PupilVectorKernelsTest, TheVoteOfAllSlopesAtOnceGivesEachSlopesPairOrDeclines) {
  constexpr int kBinMin = -40;
  constexpr int kBinCount = 600;
  // Chord i's bins: slope k's spread grows with k, from `low` on, over three bins at least
  // (a slope whose chords all vote for one pair of bins ends the vote; 43, a prime above every
  // spread, deals the chords over all of a slope's bins), or from 300 on over `togetherSpread`
  // + 1 bins at slope `together` alone (when not -1).
  auto spreadBins = [](int n, int low, int widest, int together = -1, int togetherSpread = 0) {
    std::vector<std::vector<int>> bins(n, std::vector<int>(kPupilSlopeLanes));
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < kPupilSlopeLanes; ++k) {
        const int spread = std::max(widest * k / (kPupilVoteSlopes - 1), std::min(widest, 2));
        bins[i][k] = low + (spread == 0 ? 0 : (i * 43 + k) % (spread + 1));
      }
      bins[i][kPupilVoteSlopes - 1] = low + (i % 2) * widest;  // the widest spread, both ends
      if (together >= 0) bins[i][together] = 300 + i % (togetherSpread + 1);
    }
    return bins;
  };
  struct Case {
    const char* name;
    std::vector<std::vector<int>> bins;
    bool taken;
  };
  const Case cases[] = {
      {"one chord", spreadBins(1, 300, 0), true},
      {"few bins at every slope", spreadBins(40, 300, 12), true},
      {"a spread of 31 bins", spreadBins(40, 300, 31), true},
      {"a spread of 32 bins", spreadBins(40, 300, 32), false},
      {"down to bin 1", spreadBins(40, 1, 20), true},
      {"down to bin 0, which takes no votes", spreadBins(40, 0, 20), false},
      {"up to the last bin", spreadBins(40, kBinCount - 21, 20), true},
      {"up to binCount, which takes no votes", spreadBins(40, kBinCount - 20, 20), false},
      {"255 chords", spreadBins(255, 300, 25), true},
      {"256 chords", spreadBins(256, 300, 25), false},
      {"every chord in one bin at a middle slope, 40 bins apart after it",
       spreadBins(40, 300, 40, 12, 0), true},
      {"every chord in two bins at a middle slope, 40 bins apart after it",
       spreadBins(40, 300, 40, 12, 1), true},
      {"every chord in one bin at the last slope", spreadBins(40, 300, 20, 30, 0), true},
      {"every chord in two bins at a middle slope, down to bin 0 before it",
       spreadBins(40, 0, 20, 12, 1), false},
      {"every chord in three bins at a middle slope, 40 bins apart after it",
       spreadBins(40, 300, 40, 12, 2), false},
  };
  const bool avx2 = GetParam() == SimdLevel::kAvx2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SlopeVote::OfBins(c.bins, kBinMin).AllSlopesAgree(kBinMin, kBinCount),
              c.taken && avx2);
  }

  // Table entries and positions as the geometry makes them (fractions, halves that round away
  // from zero), a pupil's chords near one symmetry line among scattered ones.
  std::mt19937 random(8);
  int taken = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const int n = 1 + static_cast<int>(random() % 255);
    const int lines = 1 + static_cast<int>(random() % 60);
    const double centre = 100.0 + random() % 300;
    const double lean = (static_cast<int>(random() % 200) - 100) / 400.0;
    const int scatter = static_cast<int>(random() % 3) == 0 ? 40 : 0;
    SlopeVote v;
    for (int line = 0; line < lines; ++line) {
      for (int k = 0; k < kPupilSlopeLanes; ++k) {
        const double slope = (k - 15) / 60.0;
        v.entries.push_back(static_cast<float>(centre + (line - lines / 2) * (slope - lean) +
                                               (random() % 4) * 0.125));
      }
    }
    for (int i = 0; i < n; ++i) {
      v.lines.push_back(static_cast<int>(random() % lines));
      v.positions.push_back((random() % 9) * 0.25 +
                            (scatter != 0 && random() % 5 == 0 ? random() % scatter : 0));
    }
    taken += v.AllSlopesAgree(kBinMin, kBinCount);
    if (HasFailure()) return;
  }
  if (avx2) {
    EXPECT_GT(taken, 500) << "the vote of all slopes should take most of these";
  } else {
    EXPECT_EQ(taken, 0) << "the portable code votes slope by slope";
  }
}

// The trial centre of the circle fit's tests, and mm per pixel along and across the lines.
constexpr double kTrialAlong = 50.25;
constexpr double kTrialAcross = 40.5;
constexpr double kTrialIa = 1.0 / 7.76;
constexpr double kTrialIc = 1.0 / 7.5;

// Chord i on a random line from 20 to 59, its ends up to `reach` pixels before and after
// kTrialAlong.
void DrawChord(PupilChordStore& chords, int i, std::mt19937& random,
               std::uniform_real_distribution<double>& reach) {
  PupilChord& c = chords[i];
  c.line = 20 + static_cast<int>(random() % 40);
  c.startPix = kTrialAlong - reach(random);
  c.endPix = kTrialAlong + reach(random);
}

TEST_P(PupilVectorKernelsTest, ChordEndsAreCountedInEveryAnnulusTheirSquaredDistanceFallsIn) {
  auto store = std::make_unique<PupilChordStore>();
  PupilChordStore& chords = *store;
  std::mt19937 random(3);
  std::uniform_real_distribution<double> reach(0.0, 30.0);
  auto squared = [](double end, int line) {
    const double d = (end - kTrialAlong) * kTrialIa;
    const double l = (line - kTrialAcross) * kTrialIc;
    return d * d + l * l;
  };
  PupilFitPoints points;
  for (const int n : {1, 3, 4, 5, 8, 37}) {
    for (int radii = 1; radii <= 12; ++radii) {
      SCOPED_TRACE(std::to_string(n) + " chords, " + std::to_string(radii) + " radii");
      // Members in no particular order, as a trimmed candidate's may be.
      std::vector<int> members;
      for (int i = 0; i < n; ++i) {
        DrawChord(chords, i, random, reach);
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
      // All the members, and those from the fifth on (a run that starts at a group of four).
      for (const std::size_t first : {0, 4}) {
        if (first >= members.size()) continue;
        std::vector<int> expected(radii, 0);
        for (std::size_t i = first; i < members.size(); ++i) {
          const PupilChord& c = chords[members[i]];
          for (const double end : {c.startPix, c.endPix}) {
            const double q = squared(end, c.line);
            for (int r = 0; r < radii; ++r) expected[r] += q >= lo2[r] && q <= hi2[r];
          }
        }
        GatherFitPoints(chords, members.data(), members.size(), points);
        std::vector<int> counts(radii, -1);
        CountEndsInAnnuli(points, first, points.lines.size(), kTrialAlong, kTrialAcross, kTrialIa,
                          kTrialIc, lo2.data(), hi2.data(), radii, counts.data());
        EXPECT_EQ(counts, expected) << "from member " << first;
      }
    }
  }
}

TEST_P(PupilVectorKernelsTest, ACountThatMustReachALeastGivesUpExactlyWhereNoRadiusDoes) {
  auto store = std::make_unique<PupilChordStore>();
  PupilChordStore& chords = *store;
  std::mt19937 random(9);
  std::uniform_real_distribution<double> reach(0.0, 25.0);
  PupilFitPoints points;
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 1 + static_cast<int>(random() % 60);
    const int radii = 1 + static_cast<int>(random() % 12);
    std::vector<int> members(n);
    for (int i = 0; i < n; ++i) {
      DrawChord(chords, i, random, reach);
      members[i] = i;
    }
    std::vector<double> lo2(radii);
    std::vector<double> hi2(radii);
    for (int r = 0; r < radii; ++r) {
      const double lo = 0.5 + 0.3 * r;
      lo2[r] = lo * lo;
      hi2[r] = (lo + 0.3 + 0.5 * (trial % 3)) * (lo + 0.3 + 0.5 * (trial % 3));
    }
    GatherFitPoints(chords, members.data(), members.size(), points);
    const std::size_t first = trial % 2 == 0 ? 0 : std::min<std::size_t>(4, points.lines.size());
    std::vector<int> expected(radii);
    CountEndsInAnnuli(points, first, points.lines.size(), kTrialAlong, kTrialAcross, kTrialIa,
                      kTrialIc, lo2.data(), hi2.data(), radii, expected.data());
    const int most = *std::max_element(expected.begin(), expected.end());
    for (int least = -1; least <= most + 2; ++least) {
      SCOPED_TRACE("trial " + std::to_string(trial) + ", at least " + std::to_string(least));
      std::vector<int> counts(radii, -7);
      const bool reached = CountEndsInAnnuliReaching(
          points, first, points.lines.size(), kTrialAlong, kTrialAcross, kTrialIa, kTrialIc,
          lo2.data(), hi2.data(), radii, least, counts.data());
      EXPECT_EQ(reached, most >= least) << "the most a radius holds is " << most;
      if (!reached) continue;
      for (int r = 0; r < radii; ++r) {
        if (expected[r] >= least) {
          EXPECT_EQ(counts[r], expected[r]) << "radius " << r;
        } else {
          EXPECT_LT(counts[r], least) << "radius " << r;
        }
      }
    }
  }
}

MORVANE_BOTH_SIMD_PATHS(PupilVectorKernelsTest);

}  // namespace
}  // namespace vistrel
