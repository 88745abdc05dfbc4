// Tests of the worst-target ranking where errors tie in part: which target is calibrated again,
// and which is passed over.
#include "WorstTargetRanking.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Infinity stands for an unmeasured error: two of them tie like equal numbers and rank above any
// finite error, so {inf, 2, inf} ranks 0, 2, 1.
constexpr double kUnmeasured = std::numeric_limits<double>::infinity();

// Worked example from the first case: errors {1, 5, 5, 2} tie at 5 for targets 1 and 2, so the
// lower index 1 comes first, then 2, 3 (2.0) and 0 (1.0). Passing over 1 picks 2.
TEST(WorstTargetRankingTest, EveryTargetIsRankedAndEqualErrorsPutTheTargetMetFirstAhead) {
  struct Case {
    std::string name;
    // Each inner vector holds one eye's error per target. A target ranks by its worse eye: {{1,
    // 2}, {3, 0.5}} gives target 0 a worst of 3 and target 1 a worst of 2.
    std::vector<std::vector<double>> errorsByEye;  // left eye first
    std::vector<std::uint32_t> excluded;
    std::vector<std::uint32_t> ranking;
    std::uint32_t passOver;  // the target calibrated last
    // Across these cases, the answer is the first ranked target unless it is passOver, in which
    // case it is the second. A lone target is returned even when passed over.
    std::uint32_t answer;
  } cases[] = {
      {"two tie for the worst: the lower index, and passing it over takes its twin",
       {{1.0, 5.0, 5.0, 2.0}},
       {},
       {1, 2, 3, 0},
       1,
       2},
      {"a tie below the worst: the worst, then the lower of the two",
       {{9.0, 3.0, 3.0, 1.0}},
       {},
       {0, 1, 2, 3},
       0,
       1},
      {"a target whose every error another target had first is ranked by its own",
       {{4.0, 1.0, 1.0}, {0.2, 0.2, 4.0}},
       {},
       {0, 2, 1},
       0,
       2},
      {"a target is placed by its worse eye", {{1.0, 2.0}, {3.0, 0.5}}, {}, {0, 1}, 1, 0},
      {"an excluded target leaves its tie to the next one", {{5.0, 5.0, 1.0}}, {0}, {1, 2}, 1, 2},
      {"unmeasured targets tie like any error",
       {{kUnmeasured, 2.0, kUnmeasured}},
       {},
       {0, 2, 1},
       0,
       2},
      {"every error ties: every target in order, and never the one calibrated last",
       {{2.0, 2.0, 2.0}, {2.0, 2.0, 2.0}},
       {},
       {0, 1, 2},
       0,
       1},
      {"a single target left is calibrated again when passed over", {{3.0, 1.0}}, {1}, {0}, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint32_t> ranking = rankWorstTargets(c.errorsByEye, c.excluded);
    EXPECT_EQ(ranking, c.ranking) << c.name;
    // chooseWorstTarget is only asked about a ranking that holds at least one target.
    if (ranking.empty()) continue;
    EXPECT_EQ(chooseWorstTarget(ranking, c.passOver), c.answer) << c.name;
  }
}

// Excluding every target, or giving no eyes at all, ranks nothing.
TEST(WorstTargetRankingTest, NoTargetLeftRanksNothing) {
  EXPECT_TRUE(rankWorstTargets({{3.0, 1.0}}, {0, 1}).empty());
  EXPECT_TRUE(rankWorstTargets({}, {}).empty());
}

}  // namespace
