// Tests of the verdict on a finished calibration run: an error in degrees at the person's
// distance over the limit, a target without data, and a person who uses one eye; which of two
// far-off runs is the better one to keep offered.
#include "CalibrationVerdict.h"

#include <gtest/gtest.h>

namespace ravix {
namespace {

// A screen of 325 x 260 mm seen from 60 cm: 1.5 degrees is 15.7 mm, 4.8 % of the width.
const QSizeF kScreenMm{325, 260};
constexpr double kDistanceMm = 600;

TargetScore both(int id, QPointF offset) { return {id, {offset, offset}}; }

TEST(CalibrationVerdictTest, ATargetOffByMoreThanTheLimitOrWithoutDataIsNotUsable) {
  struct Case {
    const char* what;
    std::vector<TargetScore> scores;
    bool usable;
    int worstTargetId;
    QList<int> withoutData;
  };
  const Case cases[] = {
      {"every target close",
       {both(1, {0.5, -0.5}), both(2, {-1, 1}), both(3, {0, 0})},
       true,
       2,
       {}},
      {"one target 1.4 deg off across", {both(1, {4.5, 0}), both(2, {0, 0})}, true, 1, {}},
      {"one target 1.6 deg off across", {both(1, {0, 0}), both(2, {5.2, 0})}, false, 2, {}},
      {"one target 1.6 deg off down", {both(1, {0, 6.5}), both(2, {0, 0})}, false, 1, {}},
      {"one eye off at one target",
       {{1, {QPointF(0, 0), QPointF(8, 3)}}, both(2, {0, 0})},
       false,
       1,
       {}},
      {"an eye without data at one target",
       {{1, {QPointF(0, 0), std::nullopt}}, both(2, {0, 0})},
       false,
       -1,
       {1}},
      {"a person who uses one eye",
       {{1, {QPointF(0.5, 0), std::nullopt}}, {2, {QPointF(0, 0.5), std::nullopt}}},
       true,
       1,
       {}},
      {"no data at all", {{1, {}}, {2, {}}}, false, -1, {1, 2}},
  };
  for (const Case& c : cases) {
    const CalibrationVerdict verdict = judgeCalibration(c.scores, kScreenMm, kDistanceMm);
    EXPECT_EQ(verdict.usable, c.usable) << c.what << ": worst " << verdict.worstDeg << " deg";
    if (c.worstTargetId >= 0) {
      EXPECT_EQ(verdict.worstTargetId, c.worstTargetId) << c.what;
    }
    EXPECT_EQ(verdict.targetsWithoutData, c.withoutData) << c.what;
  }
}

TEST(CalibrationVerdictTest, TheErrorIsTheAngleAtThePersonsDistance) {
  // 10 % of 325 mm is 32.5 mm: atan(32.5 / 600) = 3.10 degrees; twice as far, half as much.
  const std::vector<TargetScore> scores{both(7, {10, 0})};
  EXPECT_NEAR(judgeCalibration(scores, kScreenMm, kDistanceMm).worstDeg, 3.10, 0.01);
  EXPECT_NEAR(judgeCalibration(scores, kScreenMm, 2 * kDistanceMm).worstDeg, 1.55, 0.01);
}

TEST(CalibrationVerdictTest, TheBetterRunHasFewerTargetsWithoutDataThenTheSmallerWorstError) {
  const auto run = [](double worstDeg, QList<int> withoutData) {
    CalibrationVerdict verdict;
    verdict.worstDeg = worstDeg;
    verdict.targetsWithoutData = withoutData;
    return verdict;
  };
  const struct {
    const char* what;
    CalibrationVerdict candidate;
    CalibrationVerdict best;
    bool better;
  } cases[] = {
      {"smaller worst error", run(3.0, {}), run(9.0, {}), true},
      {"larger worst error", run(9.0, {}), run(3.0, {}), false},
      {"a tie keeps the run held", run(3.0, {}), run(3.0, {}), false},
      {"data everywhere beats a small error with a gap", run(9.0, {}), run(0.5, {4}), true},
      {"a gap loses to data everywhere", run(0.5, {4}), run(9.0, {}), false},
      {"fewer gaps", run(9.0, {4}), run(0.5, {4, 5}), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isBetterRun(c.candidate, c.best), c.better) << c.what;
  }
}

}  // namespace
}  // namespace ravix
