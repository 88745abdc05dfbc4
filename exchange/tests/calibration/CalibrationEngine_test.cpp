// Tests of the calibration engine driven as the tracker drives it: the call sequence with its
// status and error codes, scoring in millimetres, redo, exclusions and the fit, the worst
// target, finishing, bias, interpolation on another screen size, ownership and two threads.
#include "CalibrationEngine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ChildExit.h"

namespace {

// Default time each target is shown, in the fixture's fake milliseconds.
constexpr double kTargetMs = 100.0;

// A simulated user: each eye's vector is a linear function of where on the screen it looks,
// so a calibration can reproduce the screen position from it almost exactly.
EyeVector leftEyeLookingAt(LPoint p) { return {(p.x - 512) / 1000.0, (p.y - 384) / 1000.0}; }
// The right eye uses other gains and small offsets than the left, so the two eyes need different
// fits and a mix-up between them shows in the results.
EyeVector rightEyeLookingAt(LPoint p) {
  return {(p.x - 512) / 900.0 + 0.01, (p.y - 384) / 1100.0 - 0.02};
}

// An eye not given stays zeroed with its found flag false, which the engine treats as not seen.
CalibrationImageData frame(std::optional<EyeVector> left, std::optional<EyeVector> right) {
  CalibrationImageData data{};
  if (left) data.left = {left->x, left->y, true, {}};
  if (right) data.right = {right->x, right->y, true, {}};
  return data;
}

// The engine reads time and screen size only through the two lambdas. Tests move time by changing
// nowMs and the screen by changing screen, with no real waiting.
class CalibrationEngineTest : public ::testing::Test {
 protected:
  // EXPECT, not ASSERT, since this helper returns a value; on failure it still returns the zero
  // point.
  LPoint target(std::uint32_t index) {
    LPoint p{};
    EXPECT_EQ(engine.getTargetPosition(index, p.x, p.y), CalErr_Ok) << index;
    return p;
  }

  // Shows target `index` for its duration with a few frames of the given eyes, then lets one
  // more frame close it.
  void runTarget(std::uint32_t index, std::optional<EyeVector> left, std::optional<EyeVector> right,
                 double durationMs = kTargetMs) {
    // The five frames advance the clock by half the duration in all. The further jump of a whole
    // duration puts the clock past the end before the empty frame is sent.
    ASSERT_EQ(engine.calibrateTarget(index, durationMs), CalErr_Ok) << index;
    for (int f = 0; f < 5; ++f) {
      engine.sendImageData(frame(left, right));
      nowMs += durationMs / 10;
    }
    nowMs += durationMs;
    engine.sendImageData(frame(std::nullopt, std::nullopt));
  }

  // Calibrates every target still to do with both eyes looking where the `look` functions say.
  void calibrateRemaining(std::function<EyeVector(LPoint)> left = leftEyeLookingAt,
                          std::function<EyeVector(LPoint)> right = rightEyeLookingAt) {
    std::uint32_t index = 0;
    // Loops until no target is left to do. A failed target stays to do, so a status other than
    // Ready must end the loop, or the same target would be offered forever.
    while (engine.getNextUncalibratedTargetIndex(index)) {
      const LPoint p = target(index);
      runTarget(index, left(p), right(p));
      CalibrationStatus status{};
      ASSERT_EQ(engine.getStatus(status), CalErr_Ok);
      ASSERT_EQ(status, CalStatus_Ready) << "target " << index;
    }
  }

  // Members initialise in declaration order, so object, nowMs and screen exist before engine takes
  // a reference to object and captures this; engine must stay declared last.
  std::unique_ptr<CCalibration> object = std::make_unique<CCalibration>();
  double nowMs = 5000.0;
  LPoint screen{1024, 768};
  CalibrationEngine engine{*object, {[this] { return nowMs; }, [this] { return screen; }}};
};

// Style 7 is no known style and gets the sixteen-point layout. excludeTarget answers Ok until the
// last exclusion allowed, which answers LastExclusion, so the allowance is excluded + 1; any
// exclusion after that is refused with NoMoreExclusions. Each pass re-initialises, which restores
// the allowance.
TEST_F(CalibrationEngineTest, EachStyleLaysOutItsTargetsWithItsExclusionLimit) {
  struct Case {
    CalibrationStyle style;
    std::uint32_t count;
    int exclusions;
  } cases[] = {{CalStyle_FivePoint, 5, 2},
               {CalStyle_NinePoint, 9, 3},
               {CalStyle_SixteenPoint, 16, 6},
               {static_cast<CalibrationStyle>(7), 16, 6}};
  for (const Case& c : cases) {
    ASSERT_EQ(engine.initializeGrid(true, true, CalibrationEngine::targetCountOfStyle(c.style), 10,
                                    285.0, 215.0),
              CalErr_Ok);
    std::uint32_t count = 0;
    ASSERT_EQ(engine.getNumTargets(count), CalErr_Ok);
    EXPECT_EQ(count, c.count) << c.style;
    int excluded = 0;
    CalibrationErrorInternal result = CalErr_Ok;
    while ((result = engine.excludeTarget(excluded)) == CalErr_Ok) ++excluded;
    EXPECT_EQ(result, CalErr_LastExclusion) << c.style;
    EXPECT_EQ(excluded + 1, c.exclusions) << c.style;
    bool available = true;
    ASSERT_EQ(engine.excludeAvailable(available), CalErr_Ok);
    EXPECT_FALSE(available) << c.style;
    EXPECT_EQ(engine.excludeTarget(c.count - 1), CalErr_NoMoreExclusions) << c.style;
  }
}

TEST_F(CalibrationEngineTest, RequestedCountsSnapToTheLayoutsTheEngineHas) {
  // Counts move up to the next layout of 3, 5, 9 or 16 targets: 0 becomes 3, 4 becomes 5, 10
  // becomes 16, and anything above 16 becomes 16.
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 3}, {3, 3}, {4, 5},   {5, 5},
                                                           {6, 9}, {9, 9}, {10, 16}, {1000, 16}};
  for (const auto& [asked, snapped] : cases) {
    EXPECT_EQ(CalibrationEngine::snapTargetCount(asked), snapped) << asked;
  }
}

TEST_F(CalibrationEngineTest, NeitherEyeEnabledInitialisesNothing) {
  // With neither eye enabled, initialisation fails and leaves the engine uninitialised, so status
  // and target count are refused too.
  EXPECT_EQ(engine.initializeGrid(false, false, 9, 10, 285.0, 215.0), CalErr_NoEyeSelected);
  CalibrationStatus status{};
  EXPECT_EQ(engine.getStatus(status), CalErr_NotInitialized);
  std::uint32_t count = 0;
  EXPECT_EQ(engine.getNumTargets(count), CalErr_NotInitialized);
}

// The tracker's calibration screen, step by step, with the code and status of each step.
TEST_F(CalibrationEngineTest, ScriptedRunGivesTheStatusAndErrorOfEachStep) {
  // An empty status means getStatus must answer NotInitialized; lastTargetError is then not
  // checked.
  struct Step {
    std::string what;
    std::function<CalibrationErrorInternal()> action;
    CalibrationErrorInternal result;
    std::optional<CalibrationStatus> status;  // after the step; none: not initialised
    CalibrationErrorInternal lastTargetError = CalErr_Ok;
  };
  // Wraps actions that return nothing so every step has a code to check; those steps are judged by
  // status and last target error alone.
  auto after = [](std::function<void()> run) {
    return [run] {
      run();
      return CalErr_Ok;
    };
  };
  const LPoint corner{10, 10};
  // Steps run in order on one engine, and each depends on the state the ones before left. Bad
  // durations and indices are refused while the status stays Ready. A target that lacks an enabled
  // eye ends TargetFailed and names the missing eye. Score and finish wait for all targets.
  // Samples taken while a target is only prepped count once it runs.
  const Step steps[] = {
      {"start a target before initialising", [&] { return engine.calibrateTarget(0, 100); },
       CalErr_NotInitialized, std::nullopt},
      {"initialise five targets",
       [&] { return engine.initializeGrid(true, true, 5, 10, 285, 215); }, CalErr_Ok,
       CalStatus_Ready},
      {"prep a target beyond the count", [&] { return engine.setTargetPrepped(5); },
       CalErr_BadTargetIndex, CalStatus_Ready},
      {"exclude a target beyond the count", [&] { return engine.excludeTarget(5); },
       CalErr_BadTargetIndex, CalStatus_Ready},
      {"start a target for NaN milliseconds",
       [&] { return engine.calibrateTarget(0, std::numeric_limits<double>::quiet_NaN()); },
       CalErr_RequestFailed, CalStatus_Ready},
      {"start a target for an endless time",
       [&] { return engine.calibrateTarget(0, std::numeric_limits<double>::infinity()); },
       CalErr_RequestFailed, CalStatus_Ready},
      {"start a target for a negative time", [&] { return engine.calibrateTarget(0, -1.0); },
       CalErr_RequestFailed, CalStatus_Ready},
      {"prep target 0", [&] { return engine.setTargetPrepped(0); }, CalErr_Ok,
       CalStatus_TargetPrepped},
      {"start another target than the prepped one", [&] { return engine.calibrateTarget(1, 100); },
       CalErr_TargetNotPrepped, CalStatus_TargetPrepped},
      {"only the right eye is seen while target 0 runs",
       after([&] { runTarget(0, std::nullopt, rightEyeLookingAt(corner)); }), CalErr_Ok,
       CalStatus_TargetFailed, CalErr_NoLeftEyeData},
      {"score while targets remain",
       [&] {
         double l, r;
         return engine.getScore(l, r);
       },
       CalErr_TargetsRemaining, CalStatus_TargetFailed, CalErr_NoLeftEyeData},
      {"finish while targets remain", [&] { return engine.finish(1024, 768); },
       CalErr_TargetsRemaining, CalStatus_TargetFailed, CalErr_NoLeftEyeData},
      {"no eye is seen on the retry", after([&] { runTarget(0, std::nullopt, std::nullopt); }),
       CalErr_Ok, CalStatus_TargetFailed, CalErr_NoEyeData},
      {"only the left eye is seen on the next retry",
       after([&] { runTarget(0, leftEyeLookingAt(corner), std::nullopt); }), CalErr_Ok,
       CalStatus_TargetFailed, CalErr_NoRightEyeData},
      {"prep target 0 and look at it before its clock starts", after([&] {
         engine.setTargetPrepped(0);
         engine.sendImageData(frame(leftEyeLookingAt(corner), rightEyeLookingAt(corner)));
       }),
       CalErr_Ok, CalStatus_TargetPrepped, CalErr_NoRightEyeData},
      {"the prepped samples count although the eyes are lost once it runs",
       after([&] { runTarget(0, std::nullopt, std::nullopt); }), CalErr_Ok, CalStatus_Ready},
      {"the other four targets", after([&] { calibrateRemaining(); }), CalErr_Ok, CalStatus_Ready},
      {"score",
       [&] {
         double l, r;
         return engine.getScore(l, r);
       },
       CalErr_Ok, CalStatus_Ready},
      {"finish", [&] { return engine.finish(1024, 768); }, CalErr_Ok, std::nullopt},
      {"score after finishing",
       [&] {
         double l, r;
         return engine.getScore(l, r);
       },
       CalErr_NotInitialized, std::nullopt},
  };
  // Checks each step's own result first. Then, while the engine is initialised, it checks the
  // status after the step and the error of the last target.
  for (const Step& step : steps) {
    EXPECT_EQ(step.action(), step.result) << step.what;
    CalibrationStatus status{};
    const CalibrationErrorInternal got = engine.getStatus(status);
    if (!step.status) {
      EXPECT_EQ(got, CalErr_NotInitialized) << step.what;
      continue;
    }
    EXPECT_EQ(got, CalErr_Ok) << step.what;
    EXPECT_EQ(status, *step.status) << step.what;
    CalibrationErrorInternal error{};
    ASSERT_EQ(engine.getLastTargetError(error), CalErr_Ok) << step.what;
    EXPECT_EQ(error, step.lastTargetError) << step.what;
  }
  // Finishing applied a calibration for both eyes.
  EXPECT_TRUE(loadShared(object->applied[0].valid));
  EXPECT_TRUE(loadShared(object->applied[1].valid));
}

// Target 0 fails for want of the left eye and stays the next target to do.
TEST_F(CalibrationEngineTest, AFailedTargetStaysToDo) {
  ASSERT_EQ(engine.initializeGrid(true, true, 9, 10, 285, 215), CalErr_Ok);
  runTarget(0, std::nullopt, rightEyeLookingAt(target(0)));
  std::uint32_t next = 99;
  ASSERT_TRUE(engine.getNextUncalibratedTargetIndex(next));
  EXPECT_EQ(next, 0u);
}

// A frame's eye counts when its found byte is non-zero and its vector is a number: a NaN or an
// infinity (a glint distance of 0) is as good as not seen, and a found byte of 2 (a C caller's
// "true") is seen. Enough frames for the samples to be sorted the long way.
TEST_F(CalibrationEngineTest, OnlyFoundEyesWithNumbersAreSamples) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string what;
    EyeVector left;
    std::uint8_t leftFound;
    CalibrationStatus status;
  } cases[] = {
      {"x not a number", {kNaN, 0.1}, 1, CalStatus_TargetFailed},
      {"y infinite", {0.1, -kInf}, 1, CalStatus_TargetFailed},
      {"found byte 2", {0.1, 0.1}, 2, CalStatus_Ready},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(engine.initializeGrid(true, true, 5, 10, 285, 215), CalErr_Ok);
    ASSERT_EQ(engine.calibrateTarget(0, kTargetMs), CalErr_Ok);
    CalibrationImageData data = frame(c.left, EyeVector{0.2, 0.2});
    // Copies one raw byte into the bool, since assigning 2 to a bool would store 1 and never reach
    // the engine as 2.
    std::memcpy(&data.left.valid, &c.leftFound, 1);
    // Forty frames at 5 ms make 200 ms, twice the 100 ms duration, so the target closes inside the
    // loop.
    for (int f = 0; f < 40; ++f) {
      engine.sendImageData(data);
      nowMs += kTargetMs / 20;
    }
    CalibrationStatus status{};
    ASSERT_EQ(engine.getStatus(status), CalErr_Ok);
    EXPECT_EQ(status, c.status) << c.what;
    CalibrationErrorInternal error{};
    ASSERT_EQ(engine.getLastTargetError(error), CalErr_Ok);
    EXPECT_EQ(error, c.status == CalStatus_Ready ? CalErr_Ok : CalErr_NoLeftEyeData) << c.what;
  }

  // A few NaN frames among good ones leave the target's vector where the good ones put it.
  ASSERT_EQ(engine.initializeGrid(true, true, 5, 10, 285, 215), CalErr_Ok);
  std::uint32_t index = 0;
  while (engine.getNextUncalibratedTargetIndex(index)) {
    const LPoint p = target(index);
    ASSERT_EQ(engine.calibrateTarget(index, kTargetMs), CalErr_Ok);
    for (int f = 0; f < 40; ++f) {
      // Every fourth frame, 10 of the 40, carries NaN for the left eye and an infinite x for the
      // right.
      const bool bad = f % 4 == 0;
      engine.sendImageData(frame(bad ? EyeVector{kNaN, kNaN} : leftEyeLookingAt(p),
                                 bad ? EyeVector{kInf, 0} : rightEyeLookingAt(p)));
      nowMs += kTargetMs / 20;
    }
  }
  double leftMm = -1, rightMm = -1;
  ASSERT_EQ(engine.getScore(leftMm, rightMm), CalErr_Ok);
  // 1.5 px at 285 mm over 1024 px is 0.417 mm, the truncation bound used throughout; the bad
  // frames must not push either score past it.
  EXPECT_LT(leftMm, 0.42);
  EXPECT_LT(rightMm, 0.42);
}

// The engine's current index and switches lie in the shared block, where any process can write
// them: an index moved beyond the targets while one runs stores nothing out of bounds.
TEST_F(CalibrationEngineTest, AnIndexChangedInTheBlockWritesNothingBeyondTheTargets) {
  ASSERT_EQ(engine.initializeGrid(true, true, 5, 10, 285, 215), CalErr_Ok);
  ASSERT_EQ(engine.calibrateTarget(0, kTargetMs), CalErr_Ok);
  // After target 0 starts, the current index is moved far past the five targets; the frames that
  // follow must leave target 0 still to do.
  object->currentIndex = 100000;
  for (int f = 0; f < 5; ++f) {
    engine.sendImageData(frame(leftEyeLookingAt(target(0)), rightEyeLookingAt(target(0))));
    // Each frame adds half the duration, so the target's end passes during these frames.
    nowMs += kTargetMs / 2;
  }
  std::uint32_t next = 99;
  ASSERT_TRUE(engine.getNextUncalibratedTargetIndex(next));
  EXPECT_EQ(next, 0u) << "target 0 was not the one closed";
}

// The second run looks at half of each position, so a finish that went through would change the
// left mapping. A width or height of zero or below is refused, the run stays open, and the earlier
// applied mapping stays.
TEST_F(CalibrationEngineTest, FinishingForAScreenOfNoSizeChangesNothing) {
  ASSERT_EQ(engine.initializeGrid(true, true, 5, 10, 285, 215), CalErr_Ok);
  calibrateRemaining();
  ASSERT_EQ(engine.finish(1024, 768), CalErr_Ok);
  const EyeVector l = leftEyeLookingAt({700, 500});
  const LPoint before = engine.interpolate(Eye::Left, l.x, l.y);

  ASSERT_EQ(engine.initializeGrid(true, true, 5, 10, 285, 215), CalErr_Ok);
  calibrateRemaining([](LPoint p) { return leftEyeLookingAt({p.x / 2, p.y / 2}); });
  const std::pair<std::int32_t, std::int32_t> screens[] = {{0, 0}, {1024, 0}, {-1024, 768}};
  for (const auto& [width, height] : screens) {
    EXPECT_EQ(engine.finish(width, height), CalErr_RequestFailed) << width << "x" << height;
    CalibrationStatus status{};
    EXPECT_EQ(engine.getStatus(status), CalErr_Ok) << "still running, to finish again";
  }
  const LPoint after = engine.interpolate(Eye::Left, l.x, l.y);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
}

// With the linear simulated eyes, only the truncation error remains, and points between targets
// also map within 1.5 px.
TEST_F(CalibrationEngineTest, AFinishedCalibrationMapsEyeVectorsOntoTheScreen) {
  ASSERT_EQ(engine.initializeGrid(true, true, 16, 10, 285, 215), CalErr_Ok);
  calibrateRemaining();
  double leftMm = -1, rightMm = -1;
  ASSERT_EQ(engine.getScore(leftMm, rightMm), CalErr_Ok);
  // The only error left is the truncation to whole pixels: under 1.5 px, 0.42 mm.
  EXPECT_LT(leftMm, 0.42);
  EXPECT_LT(rightMm, 0.42);
  ASSERT_EQ(engine.finish(1024, 768), CalErr_Ok);
  const LPoint looks[] = {{10, 10}, {512, 384}, {1014, 758}, {300, 600}, {777, 123}};
  for (const LPoint p : looks) {
    const EyeVector l = leftEyeLookingAt(p), r = rightEyeLookingAt(p);
    const LPoint left = engine.interpolate(Eye::Left, l.x, l.y);
    const LPoint right = engine.interpolate(Eye::Right, r.x, r.y);
    EXPECT_NEAR(left.x, p.x, 1.5) << p.x << "," << p.y;
    EXPECT_NEAR(left.y, p.y, 1.5) << p.x << "," << p.y;
    EXPECT_NEAR(right.x, p.x, 1.5) << p.x << "," << p.y;
    EXPECT_NEAR(right.y, p.y, 1.5) << p.x << "," << p.y;
  }
}

// Five explicit targets: the corners of a rectangle and a centre target that the eye vectors
// put `offset` pixels away from where it is shown. The bilinear fit spreads the offset: each
// corner is off by offset / 5, the centre by 4 * offset / 5, so the score is that in mm.
TEST_F(CalibrationEngineTest, ScoresAreTheLargestTargetErrorInMillimetres) {
  struct Case {
    std::string name;
    LPoint offset;
    double expectedMm;
  } cases[] = {
      {"80 px across at 285 mm over 1024 px", {100, 0}, 80 * 285.0 / 1024},
      {"40 px down at 215 mm over 768 px", {0, 50}, 40 * 215.0 / 768},
  };
  for (const Case& c : cases) {
    // With offset (100, 0) the centre is shown at (612, 384). The corners are then off by 20 px
    // and the centre by 80 px, and 80 * 285 / 1024 = 22.27 mm.
    const LPoint shown[] = {
        {112, 84}, {912, 84}, {112, 684}, {912, 684}, {512 + c.offset.x, 384 + c.offset.y}};
    ASSERT_EQ(engine.initializeTargets(true, true, 5, shown, 285, 215), CalErr_Ok);
    for (std::uint32_t i = 0; i < 5; ++i) {
      // Only the centre target is looked at away from where it is shown: the eyes stay on (512,
      // 384).
      const LPoint looked = i == 4 ? LPoint{512, 384} : shown[i];
      runTarget(i, leftEyeLookingAt(looked), rightEyeLookingAt(looked));
    }
    double leftMm = 0, rightMm = 0;
    ASSERT_EQ(engine.getScore(leftMm, rightMm), CalErr_Ok) << c.name;
    EXPECT_NEAR(leftMm, c.expectedMm, 0.3) << c.name;
    EXPECT_NEAR(rightMm, c.expectedMm, 0.3) << c.name;
  }
}

// The second run calibrates only the left eye, with another mapping. The disabled right eye scores
// 0 and keeps the applied calibration of the first finish.
TEST_F(CalibrationEngineTest, ADisabledEyeScoresZeroAndKeepsItsAppliedCalibration) {
  ASSERT_EQ(engine.initializeGrid(true, true, 5, 10, 285, 215), CalErr_Ok);
  calibrateRemaining();
  ASSERT_EQ(engine.finish(1024, 768), CalErr_Ok);
  const EyeVector r = rightEyeLookingAt({300, 200});
  const LPoint before = engine.interpolate(Eye::Right, r.x, r.y);

  ASSERT_EQ(engine.initializeGrid(true, false, 5, 10, 285, 215), CalErr_Ok);
  calibrateRemaining([](LPoint p) { return EyeVector{p.x / 2000.0, p.y / 2000.0}; });
  double leftMm = -1, rightMm = -1;
  ASSERT_EQ(engine.getScore(leftMm, rightMm), CalErr_Ok);
  EXPECT_EQ(rightMm, 0.0);
  ASSERT_EQ(engine.finish(1024, 768), CalErr_Ok);
  const LPoint after = engine.interpolate(Eye::Right, r.x, r.y);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
}

// Target 0 at (10, 10) is first looked at from (40, 10), 30 px off. A redo keeps the old left
// vector when the new one would raise the score, and stores the new one when the score falls or
// stays equal.
TEST_F(CalibrationEngineTest, ARedoKeepsTheVectorThatGivesTheBetterScore) {
  ASSERT_EQ(engine.initializeGrid(true, true, 9, 10, 285, 215), CalErr_Ok);
  // Target 0 first looks 30 px beside itself.
  calibrateRemaining([](LPoint p) {
    return leftEyeLookingAt(p.x == 10 && p.y == 10 ? LPoint{40, 10} : p);
  });
  double first = 0, ignored = 0;
  ASSERT_EQ(engine.getScore(first, ignored), CalErr_Ok);
  // The 30 px miss must show well above the truncation bound for the comparisons after it to mean
  // anything.
  ASSERT_GT(first, 2.0);

  // A redo that looks even further off would raise the score: the old vector stays.
  runTarget(0, leftEyeLookingAt({150, 90}), rightEyeLookingAt(target(0)));
  double afterWorse = 0;
  ASSERT_EQ(engine.getScore(afterWorse, ignored), CalErr_Ok);
  // The score is recomputed from the same stored vectors, so it matches to within a few units in
  // the last place.
  EXPECT_DOUBLE_EQ(afterWorse, first);

  // A redo on the target lowers it: the new vector is stored.
  runTarget(0, leftEyeLookingAt(target(0)), rightEyeLookingAt(target(0)));
  double afterBetter = 0;
  ASSERT_EQ(engine.getScore(afterBetter, ignored), CalErr_Ok);
  EXPECT_LT(afterBetter, 0.42);

  // A redo that keeps the score also stores the new vector.
  runTarget(0, leftEyeLookingAt(target(0)), rightEyeLookingAt(target(0)));
  double afterSame = 0;
  ASSERT_EQ(engine.getScore(afterSame, ignored), CalErr_Ok);
  EXPECT_DOUBLE_EQ(afterSame, afterBetter);
}

// Only the left eye is calibrated. Target 8 is looked at from 114 px left and 108 px up; target 2
// from 14 px left and 20 px down.
TEST_F(CalibrationEngineTest, TheWorstTargetIsRankedFirstAndCanBePassedOver) {
  ASSERT_EQ(engine.initializeGrid(true, false, 9, 10, 285, 215), CalErr_Ok);
  // Target 8 (bottom right) is looked at badly, target 2 (top right) a little off.
  calibrateRemaining([](LPoint p) {
    if (p.x == 1014 && p.y == 758) return leftEyeLookingAt({900, 650});
    if (p.x == 1014 && p.y == 10) return leftEyeLookingAt({1000, 30});
    return leftEyeLookingAt(p);
  });
  std::uint32_t index = 99;
  // index goes in as the target to pass over. 99 names none of the nine, so the worst, 8, comes
  // out; passing 8 back in gives another target.
  ASSERT_EQ(engine.getWorstTargetIndex(index), CalErr_Ok);
  EXPECT_EQ(index, 8u);
  ASSERT_EQ(engine.getWorstTargetIndex(index), CalErr_Ok);
  EXPECT_NE(index, 8u) << "passing the worst over gives the second worst";
}

// With one target, that target is the answer even when it is the one passed over. With none, there
// is nothing to rank and the index stays as given.
TEST_F(CalibrationEngineTest, ShortRankingsNeverReadPastTheirEnd) {
  struct Case {
    std::string name;
    std::vector<LPoint> targets;
    CalibrationErrorInternal result;
    std::uint32_t index;
  } cases[] = {
      {"one target passed over: still the answer", {{500, 400}}, CalErr_Ok, 0},
      {"no target at all: nothing to redo", {}, CalErr_NoTargetsRemaining, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(engine.initializeTargets(true, false, static_cast<std::uint32_t>(c.targets.size()),
                                       c.targets.data(), 285, 215),
              CalErr_Ok)
        << c.name;
    calibrateRemaining();
    std::uint32_t index = 0;  // the target to pass over
    EXPECT_EQ(engine.getWorstTargetIndex(index), c.result) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
  }
}

// Before initialising, and while targets remain, the call is refused and the index is left at 42.
TEST_F(CalibrationEngineTest, WorstTargetBeforeTheLastTargetLeavesTheIndex) {
  std::uint32_t index = 42;
  EXPECT_EQ(engine.getWorstTargetIndex(index), CalErr_NotInitialized);
  ASSERT_EQ(engine.initializeGrid(true, true, 5, 10, 285, 215), CalErr_Ok);
  EXPECT_EQ(engine.getWorstTargetIndex(index), CalErr_TargetsRemaining);
  EXPECT_EQ(index, 42u);
}

// A corner of nine targets that was never seen is excluded. Were its zero eye vector fitted, it
// would claim that looking at the centre means looking at that corner.
TEST_F(CalibrationEngineTest, ExcludedTargetsDoNotBendTheFit) {
  // Target 0 is shown with no eye seen, so it fails; excluding it lets the run go on without it.
  ASSERT_EQ(engine.initializeGrid(true, true, 9, 10, 285, 215), CalErr_Ok);
  runTarget(0, std::nullopt, std::nullopt);
  ASSERT_EQ(engine.excludeTarget(0), CalErr_Ok);
  // Target 4 is calibrated and then excluded: its stray vector must not count either.
  runTarget(4, leftEyeLookingAt({200, 700}), rightEyeLookingAt({200, 700}));
  ASSERT_EQ(engine.excludeTarget(4), CalErr_Ok);
  calibrateRemaining();
  double leftMm = 0, rightMm = 0;
  ASSERT_EQ(engine.getScore(leftMm, rightMm), CalErr_Ok);
  EXPECT_LT(leftMm, 0.42);
  EXPECT_LT(rightMm, 0.42);
  ASSERT_EQ(engine.finish(1024, 768), CalErr_Ok);
  // The applied calibration records both exclusions.
  EXPECT_EQ(object->applied[0].excludedCount, 2);
  for (const LPoint p : {LPoint{10, 10}, LPoint{512, 384}, LPoint{1014, 758}}) {
    const EyeVector l = leftEyeLookingAt(p);
    const LPoint mapped = engine.interpolate(Eye::Left, l.x, l.y);
    EXPECT_NEAR(mapped.x, p.x, 1.5) << p.x;
    EXPECT_NEAR(mapped.y, p.y, 1.5) << p.y;
  }
}

// Five targets with both exclusions used leave three pairs for four coefficients: the fit
// cannot be determined, keeps its zero coefficients and maps everything to the centre, and the
// score says so.
TEST_F(CalibrationEngineTest, TooFewTargetsLeftForTheFitShowInTheScore) {
  // Five targets with only the left eye. Excluding 0 and 1 uses both exclusions of the five-point
  // layout, so the second answers LastExclusion.
  ASSERT_EQ(engine.initializeGrid(true, false, 5, 10, 285, 215), CalErr_Ok);
  ASSERT_EQ(engine.excludeTarget(0), CalErr_Ok);
  ASSERT_EQ(engine.excludeTarget(1), CalErr_LastExclusion);
  calibrateRemaining();
  double leftMm = 0, rightMm = 0;
  ASSERT_EQ(engine.getScore(leftMm, rightMm), CalErr_Ok);
  // With every vector mapped to the centre, a corner is off by (502, 374) px. That is 502 * 285 /
  // 1024 = 139.7 mm across and 374 * 215 / 768 = 104.7 mm down, a hypotenuse of about 174.6 mm.
  EXPECT_NEAR(leftMm, std::hypot(502 * 285.0 / 1024, 374 * 215.0 / 768), 0.5);
  ASSERT_EQ(engine.finish(1024, 768), CalErr_Ok);
  const EyeVector l = leftEyeLookingAt({10, 758});
  const LPoint mapped = engine.interpolate(Eye::Left, l.x, l.y);
  EXPECT_EQ(mapped.x, 512);
  EXPECT_EQ(mapped.y, 384);
}

TEST_F(CalibrationEngineTest, BiasShiftsTheAppliedCalibrationUntilTheNextFinish) {
  ASSERT_EQ(engine.initializeGrid(true, true, 5, 10, 285, 215), CalErr_Ok);
  calibrateRemaining();
  ASSERT_EQ(engine.finish(1024, 768), CalErr_Ok);
  const EyeVector l = leftEyeLookingAt({300, 200}), r = rightEyeLookingAt({300, 200});
  const LPoint left = engine.interpolate(Eye::Left, l.x, l.y);
  const LPoint right = engine.interpolate(Eye::Right, r.x, r.y);

  // Each call subtracts from both eyes, and the calls add up. x goes -5 then -1, making -6; y goes
  // +3 then -1, making 2. The next finish starts again from no bias.
  subtractAppliedBias(*object, 5, -3);
  subtractAppliedBias(*object, 1, 1);
  EXPECT_EQ(object->applied[0].biasXPix, -6);
  EXPECT_EQ(object->applied[1].biasYPix, 2);
  const LPoint leftShifted = engine.interpolate(Eye::Left, l.x, l.y);
  const LPoint rightShifted = engine.interpolate(Eye::Right, r.x, r.y);
  EXPECT_EQ(leftShifted.x, left.x - 6);
  EXPECT_EQ(leftShifted.y, left.y + 2);
  EXPECT_EQ(rightShifted.x, right.x - 6);
  EXPECT_EQ(rightShifted.y, right.y + 2);
  // The applied fit itself carries the bias, not only the interpolation.
  EXPECT_EQ(engine.appliedCalibration().left.fit.biasX(), -6);

  ASSERT_EQ(engine.initializeGrid(true, true, 5, 10, 285, 215), CalErr_Ok);
  calibrateRemaining();
  ASSERT_EQ(engine.finish(1024, 768), CalErr_Ok);
  const LPoint refinished = engine.interpolate(Eye::Left, l.x, l.y);
  EXPECT_EQ(refinished.x, left.x);
  EXPECT_EQ(refinished.y, left.y);
}

// Interpolation scales the mapped point by the present screen size over the size stored at finish,
// then truncates: 1280 / 1024 = 1.25 across and 1024 / 768 down.
TEST_F(CalibrationEngineTest, InterpolationScalesToTheScreenSizeOfNow) {
  ASSERT_EQ(engine.initializeGrid(true, true, 9, 10, 285, 215), CalErr_Ok);
  calibrateRemaining();
  ASSERT_EQ(engine.finish(1024, 768), CalErr_Ok);
  const EyeVector l = leftEyeLookingAt({700, 500});
  const LPoint atFinish = engine.interpolate(Eye::Left, l.x, l.y);
  screen = {1280, 1024};
  const LPoint now = engine.interpolate(Eye::Left, l.x, l.y);
  EXPECT_EQ(now.x, static_cast<std::int32_t>(atFinish.x * 1.25));
  EXPECT_EQ(now.y, static_cast<std::int32_t>(atFinish.y * (1024.0 / 768.0)));
}

// Cases run in order and build on each other. The third edits the calibration the second finished,
// and the fourth puts the width back, so only the infinite coefficient can give the origin.
TEST_F(CalibrationEngineTest, InterpolationWithoutAUsableCalibrationGivesTheOrigin) {
  struct Case {
    std::string name;
    std::function<void()> prepare;
    EyeVector eye;
  } cases[] = {
      {"nothing calibrated yet (no screen size stored)", [] {}, {0.1, 0.1}},
      {"an eye vector that is not a number",
       [&] {
         engine.initializeGrid(true, true, 5, 10, 285, 215);
         calibrateRemaining();
         engine.finish(1024, 768);
       },
       {std::nan(""), 0.1}},
      {"a stored screen size of zero",
       [&] {
         CalibrationPair pair = engine.appliedCalibration();
         pair.left.screenWidthPix = 0;
         engine.applyCalibration(pair);
       },
       {0.1, 0.1}},
      {"a fit whose coefficients are not finite",
       [&] {
         CalibrationPair pair = engine.appliedCalibration();
         pair.left.screenWidthPix = 1024;
         pair.left.fit = *CLeastSquares::restore(true, {{INFINITY, 0, 0, 0}, 1, 1},
                                                 {{0, 0, 0, 0}, 1, 1}, {0, 0, 1024, 768}, {}, 0, 0);
         engine.applyCalibration(pair);
       },
       {0.1, 0.1}},
  };
  for (const Case& c : cases) {
    c.prepare();
    const LPoint p = engine.interpolate(Eye::Left, c.eye.x, c.eye.y);
    EXPECT_EQ(p.x, 0) << c.name;
    EXPECT_EQ(p.y, 0) << c.name;
  }
}

// Invalidating clears valid, sets the score to 1000, the exclusions to 0 and the screen size to 1
// by 1, but keeps both fits set up.
TEST_F(CalibrationEngineTest, AnInvalidatedCalibrationKeepsItsFits) {
  ASSERT_EQ(engine.initializeGrid(true, true, 5, 10, 285, 215), CalErr_Ok);
  calibrateRemaining();
  ASSERT_EQ(engine.finish(1024, 768), CalErr_Ok);
  engine.invalidateAppliedCalibration();
  const CalibrationPair pair = engine.appliedCalibration();
  for (const EyeCalibration* eye : {&pair.left, &pair.right}) {
    EXPECT_FALSE(eye->valid);
    EXPECT_EQ(eye->scoreMm, 1000.0);
    EXPECT_EQ(eye->excludedCount, 0);
    EXPECT_EQ(eye->screenWidthPix, 1);
    EXPECT_EQ(eye->screenHeightPix, 1);
    EXPECT_TRUE(eye->fit.isSetUp());
  }
}

// A second engine built on the same object counts one more generation and takes ownership, so the
// first engine no longer owns it. The request box keeps its command and target duration, but its
// result is cleared and the left eye switched off, and the display size returns to 285 by 215 mm.
TEST_F(CalibrationEngineTest, ConstructionKeepsTheRequestBoxCommandAndCountsGenerations) {
  object->requestBox.command = 3;
  object->requestBox.targetDurationMs = 1500;
  object->requestBox.result = 9;
  object->requestBox.leftEnabled = true;
  const std::uint32_t generation = object->generation;
  ASSERT_TRUE(engine.ownedByThisProcess());

  CalibrationEngine rebuilt(*object, {[] { return 0.0; }, [] { return LPoint{1, 1}; }});
  EXPECT_TRUE(rebuilt.ownedByThisProcess());
  EXPECT_FALSE(engine.ownedByThisProcess()) << "the object was rebuilt under this engine";
  EXPECT_EQ(object->generation, generation + 1);
  EXPECT_EQ(object->ownerPid, static_cast<std::int32_t>(getpid()));
  EXPECT_EQ(object->requestBox.command, 3);
  EXPECT_EQ(object->requestBox.targetDurationMs, 1500);
  EXPECT_EQ(object->requestBox.result, 0);
  EXPECT_FALSE(object->requestBox.leftEnabled);
  EXPECT_EQ(object->requestBox.displayWidthMm, 285.0);
  EXPECT_EQ(object->displayHeightMm, 215.0);
}

TEST_F(CalibrationEngineTest, AnotherProcessNeverOwnsTheEngine) {
  ASSERT_TRUE(engine.ownedByThisProcess());
  // The forked child holds the same engine state under another process id. It exits 0 when it does
  // not own the engine, and childExitCode reports that code.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(engine.ownedByThisProcess() ? 1 : 0);
  EXPECT_EQ(platform::testing::childExitCode(child), 0) << "the child owned it, or did not end";
}

// The frame thread feeds every frame and maps it while the user-interface thread runs whole
// calibrations, excludes and finishes. Run under ThreadSanitizer too.
TEST(CalibrationEngineThreadsTest, FramesAndTheUserInterfaceMayCallAtOnce) {
  // Object on the heap, used by both threads through the one engine.
  auto object = std::make_unique<CCalibration>();
  // Atomic because the frame thread advances it while the engine reads it from both threads.
  std::atomic<double> clock{0.0};
  CalibrationEngine engine(*object, {[&] { return clock.load(); },
                                     [] {
                                       return LPoint{1024, 768};
                                     }});
  std::atomic<bool> stop{false};
  std::thread frames([&] {
    double t = 0;
    while (!stop.load()) {
      const EyeVector e{std::sin(t) * 0.4, std::cos(t) * 0.3};
      engine.sendImageData(frame(e, e));
      engine.interpolate(Eye::Left, e.x, e.y);
      engine.interpolate(Eye::Right, e.x, e.y);
      // Each frame adds 1 ms, so a 2 ms target closes after a few frames of this thread.
      clock.store(clock.load() + 1.0);
      t += 0.37;
    }
  });
  for (int run = 0; run < 30; ++run) {
    // Alternates five and nine targets and excludes target 1 in every run. The eye vectors circle
    // regardless of the target shown, so only completion is checked, not accuracy.
    ASSERT_EQ(engine.initializeGrid(true, true, run % 2 ? 9 : 5, 10, 285, 215), CalErr_Ok);
    engine.excludeTarget(1);
    std::uint32_t index = 0;
    while (engine.getNextUncalibratedTargetIndex(index)) {
      engine.calibrateTarget(index, 2.0);
      CalibrationStatus status = CalStatus_Calibrating;
      // Waits for the frame thread to close the target; yielding keeps this loop from starving it.
      while (engine.getStatus(status) == CalErr_Ok && status == CalStatus_Calibrating) {
        std::this_thread::yield();
      }
    }
    double l = 0, r = 0;
    EXPECT_EQ(engine.getScore(l, r), CalErr_Ok);
    EXPECT_EQ(engine.finish(1024, 768), CalErr_Ok);
  }
  stop.store(true);
  frames.join();
  // After 30 runs, the last finish has left a valid applied left calibration.
  EXPECT_TRUE(loadShared(object->applied[0].valid));
}

}  // namespace
