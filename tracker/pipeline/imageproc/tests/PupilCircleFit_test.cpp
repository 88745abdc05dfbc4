// The circle fit against the plain fit it must equal, with the AVX2 and the portable code: the
// circle kept (every trial centre and radius counted, the last of the most ends kept) on pupils
// drawn as chords with noise and stray chords, and on few chords where many circles hold as many
// ends; and the ends on the circle kept (hypot against the bounds, ends exactly on them).
#include "PupilCircleFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BothSimdPaths.h"
#include "Rounding.h"

namespace vistrel {
namespace {

constexpr double kAlongDensity = 7.76;  // pixels per mm, eyesim's camera at 1280 x 960
constexpr double kAcrossDensity = 7.5;
constexpr double kIa = 1.0 / kAlongDensity;
constexpr double kIc = 1.0 / kAcrossDensity;

class PupilCircleFitTest : public BothSimdPaths {
 protected:
  void SetUp() override {
    BothSimdPaths::SetUp();
    ASSERT_TRUE(geometry_.Build(params_, kAlongDensity, kAcrossDensity, 1280, 960).ok());
    for (int r = 0; r < kRadii; ++r) {
      const double radius = params_.radiusMinMm + r * params_.radiusStepMm;
      const double lo = std::max(radius - params_.radiusStepMm / 2.0, 0.0);
      const double hi = radius + params_.radiusStepMm / 2.0;
      lo2_[r] = lo * lo;
      hi2_[r] = hi * hi;
    }
  }

  // The trial centres of the members as the pupil finder sets them: from the first member's line
  // to the last's.
  PupilFitCentres CentresOf(const std::vector<int>& members, int slope, int bin) const {
    const double firstLine = chords_[members.front()].line;
    const double lastLine = chords_[members.back()].line;
    const double step = geometry_.radiusStepAcrossPix;
    return {&geometry_, slope,
            bin,        (firstLine + lastLine) / 2.0,
            step,       Trunc((lastLine - firstLine) / 2.0 / step)};
  }

  // Every centre and every radius counted; the last circle with the most ends kept.
  PupilFitCircle PlainFit(const std::vector<int>& members, const PupilFitCentres& centres,
                          int radiusFrom, int radii) const {
    PupilFitCircle best;
    best.acrossPix = centres.midLine;
    for (int j = -centres.k; j <= centres.k; ++j) {
      const double across = centres.midLine + j * centres.step;
      const double along = geometry_.SymmetryLineAt(centres.slope, centres.bin, across);
      std::vector<int> counts(radii, 0);
      for (int m : members) {
        const PupilChord& c = chords_[m];
        const double dl = (c.line - across) * kIc;
        for (const double end : {c.startPix, c.endPix}) {
          const double da = (end - along) * kIa;
          const double q = da * da + dl * dl;
          for (int r = 0; r < radii; ++r) {
            counts[r] += q >= lo2_[radiusFrom + r] && q <= hi2_[radiusFrom + r];
          }
        }
      }
      for (int r = 0; r < radii; ++r) {
        if (counts[r] >= best.count) best = {counts[r], r, across, along};
      }
    }
    return best;
  }

  PupilFitCircle Fit(const std::vector<int>& members, const PupilFitCentres& centres,
                     int radiusFrom, int radii) {
    GatherFitPoints(chords_, members.data(), members.size(), points_);
    return BestFitCircle(points_, members.size(), centres,
                         {lo2_.data() + radiusFrom, hi2_.data() + radiusFrom, radii, kIa, kIc});
  }

  static constexpr int kRadii = 12;
  PupilParameters params_;
  PupilScanGeometry geometry_;
  std::array<double, kRadii> lo2_{};
  std::array<double, kRadii> hi2_{};
  std::unique_ptr<PupilChordStore> store_ = std::make_unique<PupilChordStore>();
  PupilChordStore& chords_ = *store_;
  PupilFitPoints points_;
};

TEST_P(PupilCircleFitTest, TheFitKeepsTheCircleThatCountingEveryCentreAndRadiusKeeps) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int tiedWithTheMiddle = 0;  // a centre before the middle holds as many ends as it
  int tiedAfterTheMiddle = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const int slope = static_cast<int>(random() % PupilScanGeometry::kSlopeCount);
    const int bin = 100 + static_cast<int>(random() % 200);
    // Half the trials draw a pupil of 0.6 to 3.9 mm, its ends off the circle by up to `noise`
    // pixels; the others draw one to six chords on whole pixels, where many circles tie.
    const bool pupil = trial % 2 == 0;
    const double radiusMm = 0.6 + 3.3 * unit(random);
    const double noise = pupil ? 1.5 * unit(random) : 0.0;
    const double centreLine = 400.0 + 3.0 * unit(random);
    const double centreAlong =
        geometry_.SymmetryLineAt(slope, bin, centreLine) + 2.0 * (unit(random) - 0.5);
    std::vector<int> members;
    auto add = [&](int line, double start, double end) {
      const int i = static_cast<int>(members.size());
      chords_[i] = PupilChord{start, end, line, (start + end) / 2.0, -1};
      members.push_back(i);
    };
    if (pupil) {
      const double halfLines = radiusMm * kAcrossDensity;
      for (int line = static_cast<int>(std::ceil(centreLine - halfLines));
           line <= centreLine + halfLines; ++line) {
        if (unit(random) < 0.15) continue;  // a line the scan left out
        const double dy = (line - centreLine) * kIc;
        const double half = std::sqrt(std::max(radiusMm * radiusMm - dy * dy, 0.0)) * kAlongDensity;
        if (unit(random) < 0.1) {  // a stray chord: a lash, a shadow
          add(line, centreAlong - 40.0 * unit(random), centreAlong + 40.0 * unit(random));
        } else {
          add(line, centreAlong - half + noise * (unit(random) - 0.5),
              centreAlong + half + noise * (unit(random) - 0.5));
        }
      }
    } else {
      const int count = 1 + static_cast<int>(random() % 6);
      for (int c = 0; c < count; ++c) {
        const int line = 396 + static_cast<int>(random() % 12);
        const double half = std::round(2.0 + 20.0 * unit(random));
        add(line, std::round(centreAlong) - half, std::round(centreAlong) + half);
      }
      std::sort(members.begin(), members.end(),
                [&](int a, int b) { return chords_[a].line < chords_[b].line; });
    }
    if (members.empty()) continue;
    // Now and then members out of line order, as a candidate's may be.
    if (trial % 7 == 3) std::swap(members.front(), members[members.size() / 2]);
    // A tracked pupil's three radii around its own, or every radius.
    const int own =
        std::clamp(Nearest((radiusMm - params_.radiusMinMm) / params_.radiusStepMm), 0, kRadii - 1);
    const bool tracked = trial % 3 != 0;
    const int radiusFrom = tracked ? std::max(own - 1, 0) : 0;
    const int radii = tracked ? std::min(own + 1, kRadii - 1) - radiusFrom + 1 : kRadii;

    const PupilFitCentres centres = CentresOf(members, slope, bin);
    SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(members.size()) +
                 " chords, " + std::to_string(radii) + " radii, k " + std::to_string(centres.k));
    const PupilFitCircle expected = PlainFit(members, centres, radiusFrom, radii);
    const PupilFitCircle fitted = Fit(members, centres, radiusFrom, radii);
    EXPECT_EQ(fitted.count, expected.count);
    EXPECT_EQ(fitted.radius, expected.radius);
    EXPECT_EQ(fitted.acrossPix, expected.acrossPix);
    EXPECT_EQ(fitted.alongPix, expected.alongPix);
    if (HasFailure()) return;

    // How often the middle centre's best was matched by another centre.
    if (centres.k > 0) {
      auto bestAt = [&](int j) {
        const PupilFitCentres one{&geometry_, slope, bin, centres.midLine + j * centres.step,
                                  0.0,        0};
        return PlainFit(members, one, radiusFrom, radii).count;
      };
      const int middle = bestAt(0);
      tiedWithTheMiddle += bestAt(-1) == middle;
      tiedAfterTheMiddle += bestAt(1) == middle && expected.count == middle;
    }
  }
  EXPECT_GT(tiedWithTheMiddle, 100) << "the trials should hold ties before the middle centre";
  EXPECT_GT(tiedAfterTheMiddle, 100) << "and after it";
}

TEST_P(PupilCircleFitTest, TheEndsOnTheCircleAreThoseHypotPutsWithinItsBounds) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  constexpr double kAlong = 300.25;
  constexpr double kAcross = 200.5;
  for (int trial = 0; trial < 400; ++trial) {
    const int n = 1 + static_cast<int>(random() % 70);
    std::vector<int> members(n);
    for (int i = 0; i < n; ++i) {
      const int line = 180 + static_cast<int>(random() % 42);
      chords_[i] =
          PupilChord{kAlong - 25.0 * unit(random), kAlong + 25.0 * unit(random), line, 0.0, -1};
      members[i] = i;
    }
    // Members in line order, but for every fifth trial.
    if (trial % 5 != 0) {
      std::sort(members.begin(), members.end(),
                [&](int a, int b) { return chords_[a].line < chords_[b].line; });
    }
    auto distance = [&](int member, bool start) {
      const PupilChord& c = chords_[members[member]];
      return std::hypot(((start ? c.startPix : c.endPix) - kAlong) * kIa, (c.line - kAcross) * kIc);
    };
    double lo = 1.0 + unit(random);
    double hi = lo + 0.3 + unit(random);
    // Ends exactly on a bound, and a hair inside or outside one.
    const int m = static_cast<int>(random() % n);
    switch (trial % 4) {
      case 1:
        lo = distance(m, true);
        hi = std::max(hi, lo);
        break;
      case 2:
        hi = distance(m, false);
        lo = std::min(lo, hi);
        break;
      case 3:
        lo = distance(m, true) * (1.0 + (trial % 8 == 3 ? 1e-13 : -1e-13));
        hi = distance(m / 2, false) * (1.0 + 1e-13);
        if (hi < lo) std::swap(lo, hi);
        break;
      default:
        break;
    }
    std::vector<double> lines;
    for (int i = 0; i < n; ++i) {
      for (const bool start : {true, false}) {
        const double d = distance(i, start);
        if (d >= lo && d <= hi) lines.push_back(chords_[members[i]].line);
      }
    }
    double gap = 0.0;
    for (std::size_t i = 1; i < lines.size(); ++i) gap = std::max(gap, lines[i] - lines[i - 1]);

    SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(n) + " chords");
    GatherFitPoints(chords_, members.data(), members.size(), points_);
    const PupilCirclePoints on =
        PointsOnCircle(points_, members.size(), kAlong, kAcross, kIa, kIc, lo, hi);
    EXPECT_EQ(on.count, static_cast<int>(lines.size()));
    EXPECT_EQ(on.largestGapLines, gap);
    if (HasFailure()) return;
  }
}

MORVANE_BOTH_SIMD_PATHS(PupilCircleFitTest);

}  // namespace
}  // namespace vistrel
