// Dwell and blink detection over timed samples, with the default timing of the front end's
// profiles (dwell 1.5 s in a box; blink 0.3 s normal, 1.2 s long, 2 s cancel).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "BlinkDetector.h"
#include "DwellDetector.h"
#include "SampleTiming.h"

namespace hakmar {
namespace {

TEST(BlinkProgress, RunsThroughTheNormalLongAndCancelTimes) {
  const BlinkConfig config{300.0, 1200.0, 2000.0};
  struct Case {
    double lengthMs;
    double progress;
  };
  const Case cases[] = {{0, 0},      {150, 50},   {300, 100},  {750, 150},
                        {1200, 200}, {1600, 250}, {2000, 300}, {5000, 300}};
  for (const Case& c : cases) {
    EXPECT_NEAR(blinkProgressPercent(c.lengthMs, config), c.progress, 1e-9) << c.lengthMs;
  }
  // With the long blink off the front end sets the cancel time to the long time: the long
  // segment is empty and a blink reaching the long time is at 300.
  const BlinkConfig noLong{300.0, 1200.0, 1200.0};
  EXPECT_NEAR(blinkProgressPercent(1199.0, noLong), 199.9, 0.1);
  EXPECT_EQ(blinkProgressPercent(1200.0, noLong), 300.0);
}

// Closes the eyes for lengthMs (frames every 33 ms) and opens them; returns the last phase.
BlinkStep blinkFor(double lengthMs, const BlinkConfig& config) {
  BlinkDetector detector;
  double t = 1000.0;
  EXPECT_EQ(detector.feed(t, false, config).phase, BlinkPhase::kNone);
  BlinkStep step = detector.feed(t, true, config);
  EXPECT_EQ(step.phase, BlinkPhase::kStarted);
  const double openAt = t + lengthMs;
  for (t += kFrameMs; t < openAt; t += kFrameMs) {
    step = detector.feed(t, true, config);
    if (step.phase == BlinkPhase::kCancelled) return step;
    EXPECT_EQ(step.phase, BlinkPhase::kProgress);
  }
  return detector.feed(openAt, false, config);
}

TEST(BlinkDetector, TheBlinkLengthDecidesWhatItIs) {
  const BlinkConfig config{300.0, 1200.0, 2000.0};
  struct Case {
    double lengthMs;
    BlinkPhase phase;
  };
  const Case cases[] = {
      {100, BlinkPhase::kTooShort},   {299, BlinkPhase::kTooShort},
      {300, BlinkPhase::kClick},      {800, BlinkPhase::kClick},
      {1200, BlinkPhase::kLongClick}, {1900, BlinkPhase::kLongClick},
      {2000, BlinkPhase::kCancelled}, {4000, BlinkPhase::kCancelled},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(blinkFor(c.lengthMs, config).phase, c.phase) << c.lengthMs << " ms";
  }
}

TEST(BlinkDetector, ACancelledBlinkIsReportedOnceAndTheNextBlinkCounts) {
  const BlinkConfig config{300.0, 1200.0, 2000.0};
  BlinkDetector detector;
  detector.feed(0.0, true, config);
  EXPECT_EQ(detector.feed(2100.0, true, config).phase, BlinkPhase::kCancelled);
  EXPECT_EQ(detector.feed(2200.0, true, config).phase, BlinkPhase::kNone);
  EXPECT_EQ(detector.feed(2300.0, false, config).phase, BlinkPhase::kNone);
  EXPECT_EQ(detector.feed(3000.0, true, config).phase, BlinkPhase::kStarted);
  EXPECT_EQ(detector.feed(3500.0, false, config).phase, BlinkPhase::kClick);
}

TEST(DwellDetector, CompletesAfterTheDwellTimeAtTheMeanPoint) {
  const DwellConfig config{1500.0, 40.0, 60.0, false, 30.0};
  DwellDetector detector;
  EXPECT_EQ(detector.feed(0.0, {500, 500}, config).phase, DwellPhase::kStarted);
  DwellStep step;
  double t = 0.0;
  for (int i = 1; step.phase != DwellPhase::kCompleted; ++i) {
    t = i * kFrameMs;
    // Jitter within the box: +-10 across, +-20 down.
    step = detector.feed(t, {500.0 + (i % 2 ? 10 : -10), 500.0 + (i % 3 - 1) * 20.0}, config);
    ASSERT_LT(t, 1600.0) << "the dwell did not complete";
  }
  EXPECT_GE(t, 1500.0);
  EXPECT_NEAR(step.point.x, 500.0, 2.0);
  EXPECT_NEAR(step.point.y, 500.0, 2.0);
  EXPECT_EQ(step.progressPercent, 100.0);
}

TEST(DwellDetector, LeavingTheBoxBreaksTheDwellAndStartsAnother) {
  const DwellConfig config{1500.0, 40.0, 60.0, false, 30.0};
  DwellDetector detector;
  detector.feed(0.0, {500, 500}, config);
  EXPECT_EQ(detector.feed(500.0, {515, 500}, config).phase, DwellPhase::kProgress);
  // 45 px from the nearest sample of the dwell: no box of 40 px holds it with any of them.
  const DwellStep step = detector.feed(1000.0, {560, 500}, config);
  EXPECT_TRUE(step.broken);
  EXPECT_EQ(step.phase, DwellPhase::kStarted);
  EXPECT_EQ(detector.feed(2400.0, {560, 500}, config).phase, DwellPhase::kProgress);
  EXPECT_EQ(detector.feed(2500.0, {560, 500}, config).phase, DwellPhase::kCompleted);
}

// A gaze arriving through a smoothing filter starts its dwell on the way in; the samples of the
// way in that do not fit in one box with where it rests drop out, and the dwell completes one
// dwell time after the first sample that fits with the rest, at the point it rests on, never
// broken by the tracker's jitter around that point.
TEST(DwellDetector, AGazeArrivingThroughASmoothingFilterCompletesOneDwellWhereItRests) {
  struct Arrival {
    const char* what;
    double fromX;      // where the look began
    double weight;     // of the new gaze in the smoothed one, a sample
    double jitterPix;  // the tracker's, around where it rests
  };
  const Arrival arrivals[] = {
      {"from beside the box, quickly", 440.0, 0.30, 5.0},
      {"from far off, slowly", 200.0, 0.12, 5.0},
      {"from just outside the box, with more jitter", 470.0, 0.20, 8.0},
  };
  const DwellConfig config{1500.0, 45.0, 61.0, true, 30.0};
  for (const Arrival& arrival : arrivals) {
    DwellDetector detector;
    double smoothed = arrival.fromX;
    std::optional<double> fitsFromMs;  // the first sample within half the box of the rest
    int breaks = 0;
    DwellStep step;
    double t = 0.0;
    for (int i = 0; step.phase != DwellPhase::kCompleted; ++i) {
      t = i * kFrameMs;
      const double jitter = (i % 3 - 1) * arrival.jitterPix;
      smoothed += arrival.weight * (500.0 + jitter - smoothed);
      if (!fitsFromMs && std::abs(smoothed - 500.0) <= config.boxWidthPix / 2 - arrival.jitterPix) {
        fitsFromMs = t;
      }
      step = detector.feed(t, {smoothed, 500.0 + jitter}, config);
      if (step.broken && fitsFromMs) ++breaks;
      ASSERT_LT(t, 5000.0) << arrival.what << ": no dwell completed";
    }
    ASSERT_TRUE(fitsFromMs) << arrival.what;
    EXPECT_EQ(breaks, 0) << arrival.what << ": the dwell broke after the gaze came to rest";
    EXPECT_LE(t, *fitsFromMs + config.dwellTimeMs + 2 * kFrameMs) << arrival.what;
    // Within a fifth of the box's width: the first samples that still fit with the rest pull a
    // little towards the way in.
    EXPECT_NEAR(step.point.x, 500.0, config.boxWidthPix / 5) << arrival.what;
    EXPECT_NEAR(step.point.y, 500.0, 1.0) << arrival.what;
  }
}

TEST(DwellDetector, AfterAClickTheGazeMustLeaveTheBoxBeforeTheNextDwell) {
  const DwellConfig config{1000.0, 40.0, 60.0, false, 30.0};
  DwellDetector detector;
  detector.feed(0.0, {500, 500}, config);
  ASSERT_EQ(detector.feed(1000.0, {500, 500}, config).phase, DwellPhase::kCompleted);
  EXPECT_EQ(detector.feed(5000.0, {505, 505}, config).phase, DwellPhase::kNone);
  // An ordinary blink in between does not start a new dwell at the same place.
  EXPECT_FALSE(detector.breakOff());
  EXPECT_EQ(detector.feed(9000.0, {500, 500}, config).phase, DwellPhase::kNone);
  // Gone for the leave time: a new dwell begins.
  EXPECT_EQ(detector.feed(9100.0, {600, 500}, config).phase, DwellPhase::kNone);
  EXPECT_EQ(detector.feed(9100.0 + config.leaveTimeMs, {600, 500}, config).phase,
            DwellPhase::kStarted);
}

// A gaze that comes to rest on a target through a smoothing filter begins its dwell on the way
// in, off the place where it rests; the click is at the mean of the dwell. Resting on there, with
// the tracker's jitter and a stray sample now and then, clicks nothing more; looking away and
// back clicks again.
TEST(DwellDetector, AGazeRestingWhereItClickedClicksNoMoreUntilItLeftAndCameBack) {
  const DwellConfig config{1000.0, 40.0, 60.0, false, 30.0};
  DwellDetector detector;
  double t = 0.0;
  // The way in: the first sample 18 px right of the resting place, within the box.
  ASSERT_EQ(detector.feed(t, {518, 500}, config).phase, DwellPhase::kStarted);
  DwellStep step;
  for (int i = 1; step.phase != DwellPhase::kCompleted; ++i) {
    t = i * kFrameMs;
    step = detector.feed(t, {500.0 + (i % 2 ? 1 : -1), 500}, config);
    ASSERT_LT(t, 1100.0) << "the first dwell did not complete";
  }
  ASSERT_NEAR(step.point.x, 500.0, 2.0);

  struct Rest {
    const char* what;
    PointF gaze;
    int frames;
  };
  const Rest resting[] = {
      {"jitter to the side the dwell did not begin on", {497, 500}, 60},
      {"jitter farther out, still within the box around the click", {481, 510}, 60},
      {"a stray sample far off", {600, 500}, 1},
      {"back at rest", {499, 501}, 60},
      {"two stray samples, shorter than the leave time", {440, 500}, 2},
      {"at rest again", {500, 500}, 90},
  };
  for (const Rest& rest : resting) {
    for (int i = 0; i < rest.frames; ++i) {
      t += kFrameMs;
      EXPECT_EQ(detector.feed(t, rest.gaze, config).phase, DwellPhase::kNone)
          << rest.what << ", " << t << " ms";
    }
  }

  // Away for real, and back: the place clicks again.
  for (double end = t + 300.0; t < end;) detector.feed(t += kFrameMs, {800, 300}, config);
  bool started = false;
  for (int i = 0; i < 45 && !started; ++i) {
    started = detector.feed(t += kFrameMs, {500, 500}, config).phase == DwellPhase::kStarted;
  }
  EXPECT_TRUE(started) << "no dwell began after the gaze came back";
}

TEST(DwellDetector, TheMovementLockHoldsThePointOnceItsShareOfTheDwellHasRun) {
  const DwellConfig config{1000.0, 40.0, 60.0, true, 30.0};
  DwellDetector detector;
  detector.feed(0.0, {500, 500}, config);
  EXPECT_FALSE(detector.feed(200.0, {510, 500}, config).locked);
  const DwellStep locked = detector.feed(300.0, {510, 500}, config);
  ASSERT_TRUE(locked.locked);
  const DwellStep later = detector.feed(600.0, {490, 520}, config);
  EXPECT_TRUE(later.locked);
  EXPECT_DOUBLE_EQ(later.point.x, locked.point.x);
  EXPECT_DOUBLE_EQ(later.point.y, locked.point.y);
}

}  // namespace
}  // namespace hakmar
