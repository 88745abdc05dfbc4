// Playing a scenario over time: fixations hold their targets, saccades are quick and smooth,
// pursuit moves steadily, blinks close and reopen the lids, head moves arrive, and the whole
// scenario repeats every cycle.
#include "eyesim/ScenarioPlayer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eyesim {
namespace {

const Screen kScreen{1280, 1024, 285.0, 215.0};

ScenarioPlayer play(const char* text) {
  const ScenarioResult r = parseScenario(text, "test");
  EXPECT_TRUE(r.ok()) << r.error;
  return ScenarioPlayer(*r.scenario, kScreen);
}

TEST(ScenarioPlayerTest, FixationsSaccadesAndPursuitFollowThePath) {
  const ScenarioPlayer p =
      play("jitter 0\nfixate 100 100 1000\nfixate 1100 900 1000\npursuit 100 900 2000\n");
  struct Case {
    double timeMs;
    double x, y, tolerance;
  };
  const Case cases[] = {
      {500, 100, 100, 1e-9},    // Holding the first target (the cycle starts from the last point,
                                // so a saccade came first).
      {1000, 100, 100, 1e-6},   // The second saccade starts...
      {1200, 1100, 900, 1e-6},  // ...and is over well within 200 ms.
      {3000, 600, 900, 1e-6},   // Halfway along the pursuit.
      {4000 + 500, 100, 100, 1e-9},  // The next cycle.
  };
  for (const Case& c : cases) {
    const Point2 g = p.gazeAt(c.timeMs);
    EXPECT_NEAR(g.x, c.x, c.tolerance) << c.timeMs;
    EXPECT_NEAR(g.y, c.y, c.tolerance) << c.timeMs;
  }
  // Mid-saccade the eye is between the two targets.
  const Point2 mid = p.gazeAt(1000 + saccadeDurationMs(0));
  EXPECT_GT(mid.x, 100);
  EXPECT_LT(mid.x, 1100);
}

TEST(ScenarioPlayerTest, BlinkClosesTheLidsAndReopensThem) {
  const ScenarioPlayer p = play("fixate 50% 50% 2000\nblink 1000 200\nblink 1950 100\n");
  EXPECT_EQ(p.lidClosureAt(999), 0.0);
  EXPECT_GT(p.lidClosureAt(1030), 0.0);
  EXPECT_EQ(p.lidClosureAt(1090), 1.0);  // Closed within 80 ms.
  EXPECT_GT(p.lidClosureAt(1150), 0.0);
  EXPECT_EQ(p.lidClosureAt(1200), 0.0);
  // A blink that runs past the end of the cycle finishes at the start of the next one.
  EXPECT_GT(p.lidClosureAt(2010), 0.0);
  // But not before the scenario started.
  EXPECT_EQ(p.lidClosureAt(10), 0.0);
  // Long closures hold the lids shut.
  EXPECT_EQ(blinkClosure(500, 1000), 1.0);
}

TEST(ScenarioPlayerTest, HeadMovesArriveAndPupilVariesSlightly) {
  const ScenarioPlayer p = play("head 0 0 10\nfixate 1 1 3000\nmove 1000 20 0 0 500\n");
  EXPECT_DOUBLE_EQ(p.headOffsetAt(500).x, 0.0);
  EXPECT_DOUBLE_EQ(p.headOffsetAt(500).z, 10.0);
  EXPECT_GT(p.headOffsetAt(1250).x, 0.0);
  EXPECT_LT(p.headOffsetAt(1250).x, 20.0);
  EXPECT_DOUBLE_EQ(p.headOffsetAt(2000).x, 20.0);
  EXPECT_DOUBLE_EQ(p.headOffsetAt(2000).z, 10.0);
  double lo = 10, hi = 0;
  for (double t = 0; t < 10000; t += 50) {
    lo = std::min(lo, p.pupilRadiusAt(t));
    hi = std::max(hi, p.pupilRadiusAt(t));
  }
  EXPECT_GT(hi - lo, 0.05);   // It does vary...
  EXPECT_GT(lo, 2.5 * 0.94);  // ...by about 5 % either way.
  EXPECT_LT(hi, 2.5 * 1.06);
}

}  // namespace
}  // namespace eyesim
