// The statistics line: frame rate and software share from frame numbers and time stamps, eye
// shares, too few samples, and a device restart whose frame numbers start again.
#include "FrameStatistics.h"

#include <gtest/gtest.h>

namespace ravix {
namespace {

// n samples, frame numbers from `first` spread evenly to `last`, time stamps spanning spanMs.
std::vector<StatisticsSample> samples(int n, int first, int last, double spanMs) {
  std::vector<StatisticsSample> list;
  for (int i = 0; i < n; ++i) {
    StatisticsSample sample;
    sample.frameNumber = first + (last - first) * i / (n - 1);
    sample.timestampMs = 5000 + spanMs * i / (n - 1);
    sample.distanceCm = 60 + (i % 2) * 2;  // mean 61
    sample.focus = 80;
    sample.leftFound = true;
    sample.rightFound = i % 4 != 0;  // 3 of 4
    list.push_back(sample);
  }
  return list;
}

TEST(FrameStatistics, FrameRateAndSoftwareShareFollowTheDevicesFrameNumbers) {
  struct Case {
    const char* name;
    int first, last;
    double fps, softwarePercent;
  } cases[] = {
      {"every frame seen", 100, 159, 60.0, 100.0},
      {"half the frames seen", 100, 338, 239.0, 50.0},
  };
  for (const Case& c : cases) {
    auto list = samples(60, c.first, c.last, 1000);
    auto line = takeStatistics(list);
    ASSERT_TRUE(line) << c.name;
    EXPECT_NEAR(line->fps, c.fps, 1e-9) << c.name;
    EXPECT_NEAR(line->softwarePercent, c.softwarePercent, 1e-9) << c.name;
    EXPECT_NEAR(line->distanceCm, 61, 1e-9) << c.name;
    EXPECT_DOUBLE_EQ(line->leftEyePercent, 100) << c.name;
    EXPECT_DOUBLE_EQ(line->rightEyePercent, 75) << c.name;
    EXPECT_EQ(line->sampleCount, 60) << c.name;
    EXPECT_TRUE(list.empty()) << c.name << ": the samples are used up";
  }
}

TEST(FrameStatistics, OneSampleGivesNoLineAndStays) {
  auto list = samples(2, 7, 8, 10);
  list.pop_back();
  EXPECT_FALSE(takeStatistics(list));
  EXPECT_EQ(list.size(), 1u);
}

TEST(FrameStatistics, EqualTimeStampsGiveNoFrameRateRatherThanAnInfiniteOne) {
  auto list = samples(4, 10, 13, 0);
  auto line = takeStatistics(list);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->fps, 0);
}

TEST(FrameStatistics, ADeviceRestartStartsTheLineAtTheRestart) {
  // A second of frames 5000 to 5059, then the device restarts and counts from 1 again.
  auto before = samples(60, 5000, 5059, 1000);
  auto after = samples(30, 1, 30, 500);
  for (auto& sample : after) sample.timestampMs += 2000;
  before.insert(before.end(), after.begin(), after.end());
  auto line = takeStatistics(before);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->sampleCount, 30);
  EXPECT_NEAR(line->fps, 60, 1e-9);
  EXPECT_NEAR(line->softwarePercent, 100, 1e-9);
  EXPECT_GE(line->frameSpan, 0);
}

}  // namespace
}  // namespace ravix
