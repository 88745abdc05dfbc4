// Tests of gaze smoothing: medians over each eye's history, the combined point of the eyes in
// use, the smoothed point and the gaze ring.
#include "GazeHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace vistrel {
namespace {

struct EyeFrame {
  bool leftFound;
  bool rightFound;
  LPoint left;
  LPoint right;
};

struct SmoothingCase {
  const char* name;
  int smoothingFactor;
  int eyesToProcess;
  std::vector<EyeFrame> frames;
  LPoint leftMedian;
  LPoint rightMedian;
  LPoint combined;
};

GazeHistory Smooth(int n, int eyes, const std::vector<EyeFrame>& frames) {
  GazeHistory h;
  double t = 0.0;
  for (const EyeFrame& f : frames) {
    h.Update({f.leftFound, f.rightFound, f.left, f.right, eyes, n, t});
    t += 10.0;
  }
  return h;
}

TEST(GazeHistoryTest, MediansAndCombinedPointFollowTheEyesInUse) {
  const EyeFrame both1{true, true, {10, 20}, {30, 40}};
  const EyeFrame both2{true, true, {50, 60}, {70, 80}};
  const auto xs = [](std::vector<int> v) {
    std::vector<EyeFrame> frames;
    for (int x : v) frames.push_back({true, true, {x, -x}, {x + 100, 0}});
    return frames;
  };
  const SmoothingCase cases[] = {
      {"N=1 takes the newest point", 1, 2, {both1, both2}, {50, 60}, {70, 80}, {60, 70}},
      {"even N takes the upper middle value", 4, 2, xs({1, 5, 3, 9}), {5, -3}, {105, 0}, {55, -1}},
      {"odd N takes the middle value", 3, 2, xs({7, 1, 4}), {4, -4}, {104, 0}, {54, -2}},
      {"only the right eye feeds both histories",
       1,
       2,
       {{false, true, {1, 1}, {100, 200}}},
       {100, 200},
       {100, 200},
       {100, 200}},
      {"only the left eye feeds both histories",
       1,
       3,
       {{true, false, {11, 22}, {9, 9}}},
       {11, 22},
       {11, 22},
       {11, 22}},
      {"left eye only in use", 1, 0, {both1}, {10, 20}, {30, 40}, {10, 20}},
      {"right eye only in use", 1, 1, {both1}, {10, 20}, {30, 40}, {30, 40}},
      {"an unknown eye choice gives the origin", 1, 7, {both1}, {10, 20}, {30, 40}, {0, 0}},
      {"no eye found only shifts the histories",
       2,
       2,
       {both1, {false, false, {0, 0}, {0, 0}}},
       {10, 20},
       {30, 40},
       {20, 30}},
  };
  for (const SmoothingCase& c : cases) {
    const GazeHistory h = Smooth(c.smoothingFactor, c.eyesToProcess, c.frames);
    EXPECT_EQ(h.leftMedian(), c.leftMedian) << c.name;
    EXPECT_EQ(h.rightMedian(), c.rightMedian) << c.name;
    EXPECT_EQ(h.combined(), c.combined) << c.name;
  }
}

TEST(GazeHistoryTest, FactorOneIsNotAveragedAndLargerFactorsAverageWithThePreviousPoint) {
  const EyeFrame at{true, true, {100, 51}, {100, 51}};
  GazeHistory one = Smooth(1, 2, {at});
  EXPECT_EQ(one.gazePoint(), (LPoint{100, 51}));

  GazeHistory two = Smooth(2, 2, {at});
  EXPECT_EQ(two.gazePoint(), (LPoint{50, 25}));  // (0 + 100) / 2, (0 + 51) / 2
  two.Update({true, true, {100, 51}, {100, 51}, 2, 2, 10.0});
  EXPECT_EQ(two.previousGazePoint(), (LPoint{50, 25}));
  EXPECT_EQ(two.gazePoint(), (LPoint{75, 38}));
  EXPECT_EQ(two.combined(), (LPoint{100, 51}));
}

TEST(GazeHistoryTest, EveryUpdateAppendsTheSmoothedPointWithItsFrameTime) {
  GazeHistory h;
  h.Update({true, true, {5, 6}, {5, 6}, 2, 1, 33.5});
  h.Update({true, true, {7, 8}, {7, 8}, 2, 1, 66.5});
  const GazeRing& ring = h.ring();
  ASSERT_EQ(ring.newest(), 2);
  EXPECT_EQ(ring.at(1).point, (LPoint{5, 6}));
  EXPECT_EQ(ring.at(1).timeMs, 33.5);
  EXPECT_EQ(ring.at(2).point, (LPoint{7, 8}));
  EXPECT_EQ(ring.at(2).timeMs, 66.5);
  EXPECT_EQ(GazeRing::Before(0), GazeRing::kSize - 1);
}

TEST(GazeHistoryTest, FactorsBeyondTheHistoryAreCappedToIt) {
  // The settings allow up to 200 points while a history holds 100: the factor is taken as 100,
  // the histories stay apart and nothing is read or written past their end.
  GazeHistory capped;
  GazeHistory hundred;
  for (int i = 0; i < 150; ++i) {
    const GazeInput in{true, true, {i, 2 * i}, {1000 - i, 3}, 2, 200, i * 10.0};
    capped.Update(in);
    GazeInput same = in;
    same.smoothingFactor = 100;
    hundred.Update(same);
    ASSERT_EQ(capped.gazePoint(), hundred.gazePoint()) << "frame " << i;
  }
  EXPECT_EQ(capped.leftMedian(), (LPoint{100, 200}));  // newest 100 of 0..149, upper middle
  EXPECT_EQ(capped.rightMedian(), (LPoint{901, 3}));
}

TEST(GazeHistoryTest, DeviceFramesSkipTheHistoriesAndGoToTheRingAsTheyCome) {
  GazeHistory h;
  h.UpdateFromDevice({640, 480}, 12.0, true);
  EXPECT_EQ(h.combined(), (LPoint{640, 480}));
  EXPECT_EQ(h.gazePoint(), (LPoint{640, 480}));
  EXPECT_EQ(h.ring().at(h.ring().newest()).timeMs, 12.0);
  EXPECT_EQ(h.ring().at(h.ring().newest()).point, (LPoint{640, 480}));
  EXPECT_EQ(h.leftMedian(), (LPoint{0, 0}));
}

// The default smoothing of 65 frames with the camera at 90 frames a second: after 2 s at one
// point the gaze jumps to another, and the frames come on at `gapMs` (the machine got busy and
// the tracker lost frames) or, with a stall, none for `stallMs` first. The medians reach the new
// point within half of 65 of the camera's periods (and a frame), and the smoothed point comes
// within a degree (40 px) of it six periods later, however few frames the machine processes; a
// single frame after a long stall does not move the medians.
TEST(GazeHistoryTest, AJumpIsFollowedAsSoonOnABusyMachineAsOnAQuietOne) {
  constexpr int kFactor = 65;
  constexpr double kCameraGapMs = 1000.0 / 90.0;
  const LPoint from{200, 200}, to{1000, 800};
  struct Case {
    const char* name;
    double gapMs;    // between frames after the jump
    double stallMs;  // before the first frame after the jump
  };
  const Case cases[] = {
      {"every frame", kCameraGapMs, kCameraGapMs},
      {"every second frame lost", 2 * kCameraGapMs, 2 * kCameraGapMs},
      {"two of three frames lost", 3 * kCameraGapMs, 3 * kCameraGapMs},
      {"a stall of 300 ms, then every frame", kCameraGapMs, 300.0},
      {"a stall of 2 s, then every second frame", 2 * kCameraGapMs, 2000.0},
  };
  const double limitMs = (kFactor / 2 + 1) * kCameraGapMs;
  for (const Case& c : cases) {
    GazeHistory h;
    double t = 0.0;
    for (int i = 0; i < 180; ++i, t += kCameraGapMs) {
      h.Update({true, true, from, from, 2, kFactor, t});
    }
    const double jumpMs = t - kCameraGapMs;
    t = jumpMs + c.stallMs;
    int frames = 0;
    std::optional<double> mediansMs;
    const auto near = [&] {
      return std::hypot(h.gazePoint().x - to.x, h.gazePoint().y - to.y) <= 40.0;
    };
    for (; !near() && t - jumpMs < 5000.0; t += c.gapMs, ++frames) {
      h.Update({true, true, to, to, 2, kFactor, t});
      if (frames == 0) {
        EXPECT_EQ(h.leftMedian(), from) << c.name << ": one frame moved the median";
      }
      if (!mediansMs && h.leftMedian() == to && h.rightMedian() == to) mediansMs = t - jumpMs;
    }
    ASSERT_TRUE(mediansMs) << c.name;
    EXPECT_LE(*mediansMs, std::max(limitMs, c.stallMs) + c.gapMs)
        << c.name << ": the medians reached the new point " << *mediansMs << " ms after the jump";
    const double nearMs = t - c.gapMs - jumpMs;
    EXPECT_LE(nearMs, std::max(limitMs, c.stallMs) + 6 * kCameraGapMs + c.gapMs)
        << c.name << ": the smoothed point came near the new point " << nearMs
        << " ms after the jump (" << frames << " frames)";
  }
}

}  // namespace
}  // namespace vistrel
