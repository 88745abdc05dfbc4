// Live-view size and image interval: the sizes a live view gets for frames and screens, and
// refresh rates that would otherwise divide by zero.
#include "LiveViewScale.h"

#include <gtest/gtest.h>

namespace ravix {
namespace {

TEST(LiveViewScale, FramesAreDecimatedToAQuarterOfTheScreenNeverAboveTheirOwnSize) {
  struct Case {
    const char* name;
    int frameWidth, frameHeight, screenWidth;
    int width, height;
    float decimation;
  } cases[] = {
      {"1280x1024 on 1920", 1280, 1024, 1920, 480, 384, 2.6666667f},
      {"1280x1024 on 1280", 1280, 1024, 1280, 320, 256, 4.0f},
      {"odd quarter rounds down to even", 1280, 1024, 1930, 482, 385, 1280.0f / 482.0f},
      {"frame narrower than a quarter", 320, 256, 1920, 320, 256, 1.0f},
      {"no frame yet", 0, 0, 1920, 0, 0, 1.0f},
  };
  for (const Case& c : cases) {
    LiveViewScale scale = liveViewScaleFor(c.frameWidth, c.frameHeight, c.screenWidth);
    EXPECT_EQ(scale.width, c.width) << c.name;
    EXPECT_EQ(scale.height, c.height) << c.name;
    EXPECT_FLOAT_EQ(scale.decimation, c.decimation) << c.name;
    EXPECT_LE(scale.width, std::max(c.frameWidth, 0)) << c.name;
    EXPECT_LE(scale.height, std::max(c.frameHeight, 0)) << c.name;
  }
}

TEST(LiveViewScale, ARefreshRateOfZeroOrLessUsesTheDefaultInsteadOfDividing) {
  EXPECT_EQ(imageIntervalMsFor(30), 33);
  EXPECT_EQ(imageIntervalMsFor(60), 16);
  EXPECT_EQ(imageIntervalMsFor(0), 33);
  EXPECT_EQ(imageIntervalMsFor(-5), 33);
}

}  // namespace
}  // namespace ravix
