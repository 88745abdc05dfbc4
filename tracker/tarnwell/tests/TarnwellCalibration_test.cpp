// Tarnwell's calibration logic against a scripted request box: which score is applied and which
// keeps the calibration in force, how many worst targets are redone, what the user is told, and
// a stop or a failed request that applies nothing. No tracker and no screen are needed.
#include "TarnwellCalibration.h"

#include <SondrelAPI/CalibrationRequests.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarnwell {
namespace {

// Five targets; Score() gives the scripted scores in turn (the last one repeats); CalibrateEx
// answers from `targetAnswers` in turn, then 0.
class ScriptedRequests final : public CalibrationRequests {
 public:
  // Scores handed out by successive Score() calls; the default is one good score.
  std::vector<std::pair<double, double>> scores{{5.0, 5.0}};
  // The answer for each CalibrateTarget call, by its position among all calls rather than by
  // target.
  std::vector<std::int32_t> targetAnswers;
  bool inForce = true;

  std::vector<std::int32_t> calibrated;  // every CalibrateEx, in order
  int worstAsked = 0;
  bool applied = false;

  std::int32_t Initialize(std::int32_t) override { return CalEx_Ok; }
  std::int32_t NextTarget(std::int32_t& x, std::int32_t& y, std::int32_t& index) override {
    // Only a target answered CalEx_Ok advances next_, so five successes use up the targets and a
    // failed one is offered again.
    if (next_ == kTargets) return CalEx_NoTargetsRemaining;
    x = 100 * next_;
    y = 200;
    index = next_;
    return CalEx_Ok;
  }
  // Always target 3 at (300, 200); worstAsked counts the redos.
  std::int32_t WorstTarget(std::int32_t& x, std::int32_t& y, std::int32_t& index) override {
    ++worstAsked;
    x = 300;
    y = 200;
    index = 3;
    return CalEx_Ok;
  }
  std::int32_t CalibrateTarget(std::int32_t index) override {
    calibrated.push_back(index);
    const std::size_t call = calibrated.size() - 1;
    const std::int32_t answer = call < targetAnswers.size() ? targetAnswers[call] : CalEx_Ok;
    // A redo of target 3 after all five are done leaves next_ at 5.
    if (answer == CalEx_Ok && index == next_) ++next_;
    return answer;
  }
  std::int32_t Score(double& leftMm, double& rightMm) override {
    // The clamp repeats the last score: with {{25, 6}, {8, 6}} the first call sees a poor 25 mm
    // and every later one 8 mm.
    const auto& score = scores[std::min(scoreCalls_++, scores.size() - 1)];
    leftMm = score.first;
    rightMm = score.second;
    return CalEx_Ok;
  }
  std::int32_t Apply() override {
    applied = true;
    return CalEx_Ok;
  }
  // inForce defaults to true, so a poor run keeps the previous calibration unless a case clears
  // it.
  bool CalibrationInForce() override { return inForce; }

 private:
  static constexpr std::int32_t kTargets = 5;
  std::int32_t next_ = 0;
  std::size_t scoreCalls_ = 0;
};

// A screen whose user asks to stop once `stopAfterTargets` targets were shown (never: -1).
class ScriptedScreen final : public TargetScreen {
 public:
  int stopAfterTargets = -1;
  int shown = 0;
  void ShowTarget(std::int32_t, std::int32_t) override { ++shown; }
  void SetSampling(bool) override {}
  // Turns true once the stopAfterTargets-th target has been shown, so with 3 the third target is
  // shown but never sampled.
  bool Cancelled() const override { return stopAfterTargets >= 0 && shown >= stopAfterTargets; }
};

TEST(TarnwellCalibrationTest, APoorCalibrationNeverReplacesTheOneInForce) {
  // Each case gives scores in call order, whether a calibration is in force, and what must follow;
  // a score equal to kScoreThresholdMm counts as good.
  const struct {
    const char* name;
    std::vector<std::pair<double, double>> scores;
    bool inForce;
    bool applied;
    bool keptPrevious;
    int redos;
    std::string messageHas;  // "" for no message
  } cases[] = {
      {"good at once", {{5.0, 6.0}}, true, true, false, 0, ""},
      {"good after one redo", {{25.0, 6.0}, {8.0, 6.0}}, true, true, false, 1, ""},
      {"right eye poor throughout, one in force",
       {{5.0, 24.3}},
       true,
       false,
       true,
       3,
       "(left 5.0 mm, right 24.3 mm). Your previous calibration is kept."},
      {"exactly the threshold is good enough", {{20.0, 20.0}}, true, true, false, 0, ""},
      {"poor throughout, none in force: better than none",
       {{35.8, 30.0}},
       false,
       true,
       false,
       3,
       "not accurate (left 35.8 mm, right 30.0 mm)"},
  };
  for (const auto& c : cases) {
    ScriptedRequests requests;
    requests.scores = c.scores;
    requests.inForce = c.inForce;
    ScriptedScreen screen;
    // A fresh request box and screen for each case; the record id 7 plays no part in the script.
    const CalibrationOutcome outcome = RunCalibration(7, requests, screen);
    EXPECT_EQ(requests.applied, c.applied) << c.name;
    EXPECT_EQ(outcome.applied, c.applied) << c.name;
    EXPECT_EQ(outcome.keptPrevious, c.keptPrevious) << c.name;
    EXPECT_EQ(requests.worstAsked, c.redos) << c.name;
    // Five targets are sampled once each, plus one sample per redo: the right-eye case gives 5 + 3
    // = 8.
    EXPECT_EQ(requests.calibrated.size(), 5u + static_cast<std::size_t>(c.redos)) << c.name;
    const std::string message = OutcomeMessage(outcome);
    if (c.messageHas.empty()) {
      EXPECT_EQ(message, "") << c.name;
    } else {
      // find rather than equality, so the check holds whatever wording surrounds the expected
      // part.
      EXPECT_NE(message.find(c.messageHas), std::string::npos) << c.name << ": " << message;
    }
  }
}

TEST(TarnwellCalibrationTest, AStopOrAFailedTargetAppliesNothing) {
  // calibrated counts CalibrateTarget calls: three no-data answers on target 0 use up its attempts
  // (3); two failures and then five successes give 7; a failed request on the second call stops at
  // 2.
  const struct {
    const char* name;
    std::vector<std::int32_t> targetAnswers;
    int stopAfterTargets;
    std::size_t calibrated;
    std::string messageHas;
  } cases[] = {
      {"no eye data three times",
       {CalEx_NoEyeData, CalEx_NoLeftEyeData, CalEx_NoRightEyeData},
       -1,
       3,
       "could not be finished"},
      {"no eye data twice, then seen", {CalEx_NoEyeData, CalEx_NoEyeData}, -1, 7, ""},
      {"a request that failed", {CalEx_Ok, CalEx_RequestFailed}, -1, 2, "could not be finished"},
      {"stopped while the third target is shown", {}, 3, 2, ""},
  };
  for (const auto& c : cases) {
    ScriptedRequests requests;
    requests.targetAnswers = c.targetAnswers;
    ScriptedScreen screen;
    screen.stopAfterTargets = c.stopAfterTargets;
    const CalibrationOutcome outcome = RunCalibration(7, requests, screen);
    EXPECT_EQ(requests.calibrated.size(), c.calibrated) << c.name;
    // A run completes only when no message is expected and the user never stopped; a stop also
    // gives an empty message but applies nothing.
    const bool completes = c.messageHas.empty() && c.stopAfterTargets < 0;
    EXPECT_EQ(requests.applied, completes) << c.name;
    EXPECT_EQ(outcome.applied, completes) << c.name;
    const std::string message = OutcomeMessage(outcome);
    if (c.messageHas.empty()) {
      EXPECT_EQ(message, "") << c.name;
    } else {
      EXPECT_NE(message.find(c.messageHas), std::string::npos) << c.name << ": " << message;
    }
  }
}

}  // namespace
}  // namespace tarnwell
