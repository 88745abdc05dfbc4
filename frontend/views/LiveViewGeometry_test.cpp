// The live view's sizes: the width the device is asked for in each mode, the button and view
// sizes of a monitor, and the conversions that must not divide by a width or scale of 0.
#include "LiveViewGeometry.h"

#include <gtest/gtest.h>

namespace ravix {
namespace {

// One row per mode and image type. The last row checks that a view width of 0 in normal mode asks
// for no image.
TEST(LiveViewGeometry, TheDeviceIsAskedForNoImageTheViewWidth480OrTheFullResolutionByMode) {
  struct Case {
    DisplayMode mode;
    ImageType type;
    int viewWidth;
    int expected;
    const char* what;
  } const cases[] = {
      {DisplayMode::Normal, AvatarImage, 320, 0, "the avatar in normal mode"},
      {DisplayMode::FullScreen, AvatarImage, 1280, 0, "the avatar full screen"},
      {DisplayMode::OneToOne, AvatarImage, 1280, 0, "the avatar one-to-one"},
      {DisplayMode::Normal, CameraImage, 320, 320, "the camera in normal mode"},
      {DisplayMode::FullScreen, CameraImage, 1280, 480, "the camera full screen"},
      {DisplayMode::OneToOne, CameraImage, 1280, -1, "the camera one-to-one"},
      {DisplayMode::Normal, CameraImage, 0, 0, "a camera view not laid out yet"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(liveViewWidthFor(c.mode, c.type, c.viewWidth), c.expected) << c.what;
  }
}

TEST(LiveViewGeometry, ButtonsAreAFixedShareOfTheMonitor) {
  // 1080 / 1080 x 300 x 0.5 = 150, and half of that is exactly 75.
  EXPECT_EQ(buttonSideFor(false, {1920, 1080}), 150);
  EXPECT_EQ(smallButtonSideFor(150), 75);
  EXPECT_EQ(buttonSideFor(true, {1920, 1080}), 320) << "calibration-failure mode";
  EXPECT_EQ(buttonSideFor(false, {1280, 1024}), 142);
  // 141 gives 70.5, so this checks that a half rounds up.
  EXPECT_EQ(smallButtonSideFor(141), 71) << "half a button, rounded";
}

TEST(LiveViewGeometry, SizesAndConversionsSurviveAnEmptySensorViewOrScale) {
  EXPECT_EQ(cameraViewSizeFor(0.25, 1920, {1280, 1024}), QSize(480, 384));
  // A sensor of no size still gives the width of the monitor's share, with height 0 instead of a
  // division by zero.
  EXPECT_EQ(cameraViewSizeFor(0.25, 1920, {0, 0}), QSize(480, 0)) << "sensor not known yet";

  EXPECT_EQ(viewRectFor({1280, 1024}, 4.0), QRectF(0, 0, 320, 256));
  EXPECT_EQ(viewRectFor({1280, 1024}, 0.0), QRectF(0, 0, 1280, 1024)) << "a scale of 0 is 1";

  EXPECT_EQ(sensorPointFor({100, 50}, 1280, 480), QPointF(100 * 1280 / 480.0, 50 * 1280 / 480.0));
  EXPECT_EQ(sensorPointFor({100, 50}, 1280, 0), QPointF(100, 50)) << "a view rect of no width";
  EXPECT_EQ(sensorPointFor({100, 50}, 0, 480), QPointF(100, 50)) << "a sensor of no width";

  EXPECT_DOUBLE_EQ(avatarScaleFor(320, 816), 320.0 / 816 * 2 / 3);
  EXPECT_DOUBLE_EQ(avatarScaleFor(320, 0), 1.0) << "a missing avatar picture";

  EXPECT_EQ(centredTopLeft({1920, 0, 1280, 1024}, {400, 300}), QPoint(1920 + 640 - 200, 362));
  // The 1690-wide window gives x = 1920 + 640 - 845 = 1715, which is clamped to 1920; the
  // 1100-high window gives y = 512 - 550 = -38, which is clamped to 0.
  EXPECT_EQ(centredTopLeft({1920, 0, 1280, 1024}, {1690, 1100}), QPoint(1920, 0))
      << "a view larger than the monitor kept its left buttons off it";
  EXPECT_TRUE(stillImageIsEnlarged({1200, 100}, {1280, 1024}));
  // 1100 is below 1152 (90 % of 1280) and 900 is below 921.6 (90 % of 1024), so the label is not
  // enlarged.
  EXPECT_FALSE(stillImageIsEnlarged({1100, 900}, {1280, 1024}));
}

}  // namespace
}  // namespace ravix
