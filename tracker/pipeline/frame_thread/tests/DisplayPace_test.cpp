// Tests of the choice of frames whose images are shown, 30 a second.
#include "DisplayPace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vistrel {
namespace {

constexpr double kImageMs = DisplayPace::kImagePeriodMs;

// Frames every periodMs from startMs for one second; whether each was shown.
std::vector<bool> ShownOverASecond(DisplayPace& pace, double startMs, double periodMs) {
  std::vector<bool> shown;
  for (double t = startMs; t < startMs + 1000.0; t += periodMs) shown.push_back(pace.Shows(t));
  return shown;
}

TEST(DisplayPaceTest, TheNewestFrameOfEachImagePeriodIsShownAndNoMoreThanThirtyASecond) {
  struct Case {
    const char* name;
    double periodMs;  // between frames
    int mostShown;    // in a second
  };
  const Case cases[] = {
      {"92 frames a second", 1000.0 / 92.0, 40}, {"100 frames a second", 10.0, 40},
      {"200 frames a second", 5.0, 45},          {"60 frames a second", 1000.0 / 60.0, 31},
      {"30 frames a second", 1000.0 / 30.0, 31}, {"20 frames a second", 50.0, 20},
  };
  for (const Case& c : cases) {
    DisplayPace pace;
    const double startMs = 1234.5;
    const std::vector<bool> shown = ShownOverASecond(pace, startMs, c.periodMs);
    int count = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      count += shown[i] ? 1 : 0;
      // The last frame of an image period is the one shown: it must have its image.
      const double t = startMs + static_cast<double>(i) * c.periodMs;
      const bool lastOfPeriod =
          std::floor((t + c.periodMs) / kImageMs) > std::floor(t / kImageMs);
      if (lastOfPeriod) {
        EXPECT_TRUE(shown[i]) << c.name << ", frame " << i;
      }
    }
    EXPECT_LE(count, c.mostShown) << c.name;
    if (c.periodMs >= kImageMs) {
      EXPECT_EQ(count, static_cast<int>(shown.size())) << c.name;
    }
  }
}

TEST(DisplayPaceTest, TheFirstFrameAFrameAfterAPauseAndAClockThatWentBackAreShown) {
  DisplayPace pace;
  EXPECT_TRUE(pace.Shows(100.0)) << "first frame";
  pace.Shows(101.0);
  EXPECT_TRUE(pace.Shows(101.0 + kImageMs)) << "after a pause of an image period";
  EXPECT_TRUE(pace.Shows(50.0)) << "clock went back";
  EXPECT_TRUE(pace.Shows(50.0)) << "same time again";
}

}  // namespace
}  // namespace vistrel
