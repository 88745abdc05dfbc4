// The device's gaze filter modes, fed short gaze sequences at 60 frames a second: what each
// makes of a steady gaze with one bad sample, of a jump to another place, and of a gap.
#include "GazeFilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace sondrel2 {
namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

struct Case {
  const char* what;
  int mode;
  int value;
  std::vector<double> xPercent;  // one sample a frame; y is 50 throughout
  double expectedLastX;
};

TEST(SondrelGazeFilter, EachModeTreatsOutliersJumpsAndSteadyGazeAsItsKindShould) {
  const Case cases[] = {
      {"no filter passes a sample on", 0, 69, {50, 50, 80}, 80},
      {"median of 5 frames drops a single bad sample", 1, 5, {50, 50, 50, 90, 50}, 50},
      {"median of 100 ms drops a single bad sample", 2, 100, {50, 50, 50, 90, 50}, 50},
      {"fixation mean averages a steady gaze", 3, 69, {49, 51, 49, 51}, 50},
      {"fixation mean starts afresh after a jump", 3, 69, {50, 50, 50, 70}, 70},
      {"fixation mean of at most 2 frames", 3, 2, {48, 48, 48, 52}, 50},
      {"fixation mean over time starts afresh after a jump", 4, 1000, {20, 20, 60}, 60},
      {"weighted previous frames lags behind a jump", 5, 10, {50, 50, 70}, 60},
  };
  for (const Case& c : cases) {
    GazeFilter filter;
    filter.configure(c.mode, c.value);
    std::optional<Vec2> out;
    for (std::size_t i = 0; i < c.xPercent.size(); ++i) {
      out = filter.filter(i * kFrameMs, Vec2{c.xPercent[i], 50});
    }
    ASSERT_TRUE(out.has_value()) << c.what;
    EXPECT_NEAR(out->x, c.expectedLastX, 1e-9) << c.what;
    EXPECT_NEAR(out->y, 50, 1e-9) << c.what;
  }
}

TEST(SondrelGazeFilter, AFrameWithoutGazeGivesNoneAndALongGapForgetsThePast) {
  GazeFilter filter;
  filter.configure(5, 10);
  filter.filter(0, Vec2{20, 20});
  EXPECT_FALSE(filter.filter(kFrameMs, std::nullopt).has_value());
  auto soon = filter.filter(2 * kFrameMs, Vec2{40, 40});
  ASSERT_TRUE(soon.has_value());
  EXPECT_NEAR(soon->x, 30, 1e-9) << "a blink keeps the history";
  auto afterGap = filter.filter(2000, Vec2{80, 80});
  ASSERT_TRUE(afterGap.has_value());
  EXPECT_NEAR(afterGap->x, 80, 1e-9);
}

}  // namespace
}  // namespace sondrel2
