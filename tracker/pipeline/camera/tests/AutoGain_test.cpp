// The tracker's automatic gain: the bright level of a sparse sample and the gain step it gives.
#include "AutoGain.h"

#include <gtest/gtest.h>

#include <vector>

namespace vistrel {
namespace {

TEST(AutoGainTest, TheGainMovesTowardsABrightLevelOf185) {
  struct Case {
    int brightLevel;
    double change;  // percentage points, to 0.01
  };
  for (const Case c :
       {Case{-1, 0.0}, Case{0, 0.0}, Case{184, 0.0}, Case{92, 14.60}, Case{254, -4.65}}) {
    EXPECT_NEAR(NextAutoGain(50.0, c.brightLevel) - 50.0, c.change, 0.01) << c.brightLevel;
  }
  EXPECT_EQ(NextAutoGain(95.0, 10), 100.0);
  EXPECT_EQ(NextAutoGain(2.0, 254), 0.0);
}

TEST(AutoGainTest, TheBrightLevelIsWhereTheBrightestTenthOfTheSamplesBegins) {
  // 10 x 10 image: grey 50 with one bright column (200) and one brighter pixel (250).
  std::vector<std::uint8_t> image(100, 50);
  for (int y = 0; y < 10; ++y) image[y * 10 + 3] = 200;
  image[5 * 10 + 3] = 250;
  // 100 samples: the target is 100 - 90 + 1 = 11, so the bright column alone (10) is not
  // enough and the level falls to the grey.
  EXPECT_EQ(BrightLevel(image.data(), 10, {0, 0, 10, 10, 1, 1}), 50);
  // Every second row of columns 2..5: 5 x 4 = 20 samples, target 3: the column's 5 reach it.
  EXPECT_EQ(BrightLevel(image.data(), 10, {2, 0, 4, 10, 1, 2}), 200);
  // A step of 0 samples every pixel rather than dividing by zero.
  EXPECT_EQ(BrightLevel(image.data(), 10, {0, 0, 10, 10, 0, 0}), 50);
  // A single sample never reaches its target of 2.
  EXPECT_EQ(BrightLevel(image.data(), 10, {3, 5, 1, 1, 1, 1}), -1);
  EXPECT_EQ(BrightLevel(image.data(), 10, {0, 0, 0, 10, 1, 1}), -1);
}

}  // namespace
}  // namespace vistrel
