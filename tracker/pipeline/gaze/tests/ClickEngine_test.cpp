// Tests of the click engine: the blink state machine and its time windows, and the dwell
// detector with its restart, gap and lock rules and its animation. The click decision made of
// them is the frame thread's (FrameThread_test.cpp).
#include "ClickEngine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vistrel {
namespace {

class RecordingAnimation final : public DwellAnimationPort {
 public:
  void Centre(LPoint point) override { calls.push_back("centre " + Str(point)); }
  void SetValue(std::int32_t v) override { calls.push_back("value " + std::to_string(v)); }
  void Show() override { calls.push_back("show"); }
  void Hide() override { calls.push_back("hide"); }
  static std::string Str(LPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  bool Shown() const {
    for (const auto& c : calls) {
      if (c == "show") return true;
    }
    return false;
  }
  std::vector<std::string> calls;
};

// 4 pixels a millimetre both ways: the default 10 mm dwell box is 40 x 40 pixels.
class ClickEngineTest : public ::testing::Test {
 protected:
  ClickEngineTest()
      : engine_(
            ring_, [](double mm) { return mm * 4.0; }, [](double mm) { return mm * 4.0; }) {
    engine_.SetAnimation(&animation_);
    engine_.SetClickSound([this] { ++sounds_; });
    options_.blinkPrimaryTime = 5;     // T1 500 ms
    options_.blinkSecondaryTime = 10;  // 1000 ms
    options_.blinkCancelTime = 10;     // 1000 ms
    options_.dwellTime = 10;           // D 1000 ms
    options_.dwellBoxSizeMm = 10;
    engine_.SetOptions(options_);
  }

  void SetOptions() { engine_.SetOptions(options_); }

  // One frame with open eyes looking at the point; the sample enters the ring.
  PendingClick Look(LPoint point, double t, bool play = true) {
    ring_.Append(point, t);
    engine_.UpdateBlinkState(true, true, t);
    engine_.UpdateDwellClick({point, play, false});
    return engine_.pendingClick();
  }

  // Looks at the point every 50 ms from `from` to `to`; returns the times of the clicks.
  std::vector<double> Stare(LPoint point, double from, double to) {
    std::vector<double> clicks;
    for (double t = from; t <= to; t += 50.0) {
      if (Look(point, t) == kDwellClick) clicks.push_back(t);
    }
    return clicks;
  }

  // A closure of the eyes from t0 for durationMs, then one frame with open eyes; returns the
  // blink state of the last closed frame.
  std::int32_t Blink(double t0, double durationMs) {
    engine_.UpdateBlinkState(false, false, t0);
    engine_.UpdateBlinkState(false, false, t0 + durationMs);
    const std::int32_t closed = engine_.blinkState();
    engine_.UpdateBlinkState(true, true, t0 + durationMs + 10.0);
    EXPECT_EQ(engine_.blinkState(), kEyesOpen);
    EXPECT_EQ(engine_.previousBlinkState(), closed);
    return closed;
  }

  GazeRing ring_;
  ClickEngine engine_;
  ClickEngineOptions options_;
  RecordingAnimation animation_;
  int sounds_ = 0;
};

TEST_F(ClickEngineTest, EachBlinkWindowIncludesItsEnd) {
  struct Case {
    bool secondary;
    double closedMs;
    std::int32_t state;
  };
  // Without the secondary click T2 = T1 + cancel time: 500, 1500, 2500 ms. With it and a
  // secondary time of 3: 500, 800, 1800 ms.
  const Case cases[] = {
      {false, 0, 1},    {false, 500, 1},  {false, 501, 2},  {false, 1500, 2},
      {false, 1501, 3}, {false, 2500, 3}, {false, 2501, 4}, {true, 800, 2},
      {true, 801, 3},   {true, 1800, 3},  {true, 1801, 4},
  };
  for (const Case& c : cases) {
    options_.enableSecondaryClick = c.secondary;
    options_.blinkSecondaryTime = c.secondary ? 3 : 10;
    SetOptions();
    engine_.UpdateBlinkState(true, true, 0.0);
    EXPECT_EQ(Blink(1000.0, c.closedMs), c.state)
        << "secondary " << c.secondary << ", closed " << c.closedMs << " ms";
  }
}

TEST_F(ClickEngineTest, WhichEyesMustBeSeenForOpenEyesFollowsTheEyesInUse) {
  struct Case {
    std::int32_t eyes;
    bool bothRequired;
    bool left;
    bool right;
    bool open;
  };
  const Case cases[] = {
      {2, true, true, false, true},  // both must close: one open eye keeps them open
      {2, true, false, false, false}, {3, true, false, true, true},
      {2, false, true, false, false},  // either closing is a blink
      {2, false, true, true, true},   {3, false, false, true, false},
      {0, false, true, false, true},  {0, false, false, true, false},
      {1, false, false, true, true},  {1, false, true, false, false},
  };
  for (const Case& c : cases) {
    options_.eyesToProcess = c.eyes;
    options_.bothEyesRequired = c.bothRequired;
    SetOptions();
    engine_.UpdateBlinkState(true, true, 0.0);
    engine_.UpdateBlinkState(c.left, c.right, 10.0);
    EXPECT_EQ(engine_.blinkState() == kEyesOpen, c.open)
        << "eyes " << c.eyes << " both required " << c.bothRequired << " found " << c.left
        << c.right;
  }
}

TEST_F(ClickEngineTest, APauseEndsOnlyWithOpenEyes) {
  engine_.UpdateBlinkState(false, false, 0.0);
  engine_.Pause();
  engine_.UpdateBlinkState(false, false, 700.0);
  EXPECT_EQ(engine_.blinkState(), kBlinkPaused);
  EXPECT_EQ(engine_.previousBlinkState(), kBlinkPaused);
  engine_.UpdateBlinkState(true, true, 710.0);
  EXPECT_EQ(engine_.blinkState(), kEyesOpen);
  EXPECT_EQ(engine_.previousBlinkState(), kBlinkPaused);
}

TEST_F(ClickEngineTest, AStillGazeClicksOnceAfterTheRestartWaitAndTheDwellTime) {
  options_.clickMethod = 2;
  SetOptions();
  const std::vector<double> clicks = Stare({400, 300}, 1000.0, 8000.0);
  // Entering dwell mode at 1000 restarts the dwell from the next sample (1050); the gaze lies
  // outside the (empty) lock rectangle, so the wait ends at once. After the click the lock holds
  // while the gaze stays in the box.
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_GT(clicks[0], 2050.0);
  EXPECT_LE(clicks[0], 2150.0);
  EXPECT_TRUE(engine_.locked());
  EXPECT_EQ(engine_.dwellProgress(), 0.0);
}

// The top-level window under the gaze changes part of the way into a dwell of 1000 ms (begun at
// 1050): only a change under the dwell's point begins it again, and its click then comes a whole
// dwell after the change (the window asked at most kWindowCheckMs later).
TEST_F(ClickEngineTest, ADwellWhoseWindowChangesUnderItBeginsAgain) {
  options_.clickMethod = 2;
  SetOptions();
  const LPoint point{400, 300};
  struct Case {
    const char* what;
    double changeAtMs;
    std::uint64_t windowThen;        // under the point from the change on (program: 11)
    std::optional<double> backAtMs;  // the program's window back on top
  };
  const Case cases[] = {
      {"a window appears over the point early", 1200.0, 22, std::nullopt},
      {"a window appears over the point late", 1900.0, 22, std::nullopt},
      {"another program is raised over it", 1600.0, 44, std::nullopt},
      {"a window appears and goes again", 1400.0, 22, 1700.0},
      {"nothing changes under the point", 1400.0, 11, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GazeRing ring;
    ClickEngine engine(
        ring, [](double mm) { return mm * 4.0; }, [](double mm) { return mm * 4.0; });
    engine.SetOptions(options_);
    double now = 0.0;
    int asked = 0;
    engine.SetWindowAt([&](LPoint) -> std::uint64_t {
      ++asked;
      if (c.backAtMs && now >= *c.backAtMs) return 11;
      return now >= c.changeAtMs ? c.windowThen : 11;
    });
    std::vector<double> clicks;
    for (now = 1000.0; now <= 5000.0; now += 50.0) {
      ring.Append(point, now);
      engine.UpdateBlinkState(true, true, now);
      engine.UpdateDwellClick({point, true, false});
      if (engine.pendingClick() == kDwellClick) clicks.push_back(now);
    }
    ASSERT_FALSE(clicks.empty()) << "no click at all";
    const double lastChangeMs = c.backAtMs ? *c.backAtMs : c.changeAtMs;
    if (c.windowThen == 11) {
      EXPECT_LE(clicks.front(), 2150.0);
    } else {
      EXPECT_GT(clicks.front(), lastChangeMs + 1000.0);
      EXPECT_LE(clicks.front(), lastChangeMs + 1000.0 + ClickEngine::kWindowCheckMs + 100.0);
    }
    EXPECT_EQ(clicks.size(), 1u);
    // Asked at a modest pace, not every frame (80 frames here).
    EXPECT_LE(asked, 45);
  }
}

TEST_F(ClickEngineTest, ADwellBegunAgainShowsItsAnimationFromTheStart) {
  options_.clickMethod = 2;
  SetOptions();
  std::uint64_t window = 11;
  engine_.SetWindowAt([&](LPoint) { return window; });
  Stare({400, 300}, 1000.0, 1700.0);  // 65 %: the ring shows
  ASSERT_TRUE(animation_.Shown());
  window = 22;
  animation_.calls.clear();
  Stare({400, 300}, 1750.0, 1850.0);
  EXPECT_LT(engine_.dwellProgress(), 0.2);
  ASSERT_FALSE(animation_.calls.empty());
  EXPECT_EQ(animation_.calls.back(), "hide");
}

// The frame thread clicks a blink when the eyes open after state 2 (or 3 with the secondary
// click): reopened on another window than the one under the gaze as they closed, the state is a
// cancelled closure for that frame, and the next frame's open eyes click nothing either.
TEST_F(ClickEngineTest, ABlinkReopenedOnAnotherWindowIsACancelledClosure) {
  std::uint64_t window = 11;
  engine_.SetWindowAt([&](LPoint) { return window; });
  const LPoint gaze{400, 300};
  for (const bool windowCame : {false, true}) {
    SCOPED_TRACE(windowCame ? "a window came while the eyes were closed" : "nothing changed");
    window = 11;
    engine_.UpdateBlinkState(true, true, 1000.0, gaze);
    engine_.UpdateBlinkState(false, false, 1010.0, gaze);
    engine_.UpdateBlinkState(false, false, 1610.0, gaze);
    ASSERT_EQ(engine_.blinkState(), kClosedSecondary);
    if (windowCame) window = 22;
    engine_.UpdateBlinkState(true, true, 1620.0, gaze);
    EXPECT_EQ(engine_.blinkState(), windowCame ? kClosedCancelled : kEyesOpen);
    EXPECT_EQ(engine_.previousBlinkState(), kClosedSecondary);
    engine_.UpdateBlinkState(true, true, 1630.0, gaze);
    EXPECT_EQ(engine_.blinkState(), kEyesOpen);
  }
}

TEST_F(ClickEngineTest, LeavingTheLockRectangleAllowsTheNextDwell) {
  options_.clickMethod = 2;
  SetOptions();
  ASSERT_EQ(Stare({400, 300}, 1000.0, 4000.0).size(), 1u);
  const std::vector<double> clicks = Stare({600, 300}, 4050.0, 8000.0);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_GT(clicks[0], 5050.0);
  EXPECT_LE(clicks[0], 5250.0);
}

TEST_F(ClickEngineTest, AGapInTheSamplesRestartsTheDwellInsteadOfClicking) {
  options_.clickMethod = 2;
  SetOptions();
  ASSERT_TRUE(Stare({400, 300}, 1000.0, 1800.0).empty());  // dwell under way since 1050
  // Nothing for more than a dwell time, then the same point: no click, though the sample before
  // lies in the box more than a dwell time back; the dwell begins anew.
  EXPECT_EQ(Look({400, 300}, 3600.0), kNoClick);
  EXPECT_TRUE(engine_.restartWaiting());
  const std::vector<double> clicks = Stare({400, 300}, 3650.0, 7000.0);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_GT(clicks[0], 4650.0);
}

TEST_F(ClickEngineTest, TheRestartMarkerNeverCountsAsAGazeSample) {
  // A screen left of the primary one: the gaze sits where the restart marker's coordinates
  // (-1 - hx, -1 - hy) fall inside its box. The dwell must still take a full dwell time after
  // the restart instead of clicking at once on the marker's time of 0.
  options_.clickMethod = 2;
  SetOptions();
  const LPoint gaze{-10, -10};
  const std::vector<double> clicks = Stare(gaze, 1000.0, 5000.0);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_GT(clicks[0], 2050.0);  // the restart ends at 1050
}

TEST_F(ClickEngineTest, ADwellInBlinkModeClicksWithoutLockOrSound) {
  options_.clickMethod = 1;
  options_.audibleFeedback = true;
  SetOptions();
  const std::vector<double> clicks = Stare({400, 300}, 1000.0, 2200.0);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_FALSE(engine_.locked());
  EXPECT_EQ(sounds_, 0);
  EXPECT_FALSE(animation_.Shown());
}

TEST_F(ClickEngineTest, ADwellClickInDwellModePlaysTheSoundWhenAsked) {
  options_.clickMethod = 2;
  options_.audibleFeedback = true;
  SetOptions();
  ASSERT_EQ(Stare({400, 300}, 1000.0, 3500.0).size(), 1u);
  EXPECT_EQ(sounds_, 1);
}

TEST_F(ClickEngineTest, TheAnimationStartsStrictlyAfterFortyPercent) {
  options_.clickMethod = 2;
  SetOptions();
  Stare({400, 300}, 1000.0, 1400.0);  // the dwell starts at 1050
  animation_.calls.clear();
  Look({400, 300}, 1450.0);
  EXPECT_EQ(engine_.dwellProgress(), 0.4);
  EXPECT_FALSE(animation_.Shown());
  animation_.calls.clear();
  Look({400, 300}, 1500.0);
  const std::vector<std::string> expected = {"centre 400,300", "value 9166", "show"};
  EXPECT_EQ(animation_.calls, expected);
}

TEST_F(ClickEngineTest, AFixedAnimationStaysWhereTheDwellBegan) {
  options_.clickMethod = 2;
  options_.AC304 = true;
  SetOptions();
  Stare({400, 300}, 1000.0, 1550.0);
  EXPECT_EQ(engine_.dwellStartPoint(), (LPoint{400, 300}));
  animation_.calls.clear();
  Look({410, 305}, 1600.0);  // still inside the box
  ASSERT_FALSE(animation_.calls.empty());
  EXPECT_EQ(animation_.calls.front(), "centre 400,300");
}

}  // namespace
}  // namespace vistrel
