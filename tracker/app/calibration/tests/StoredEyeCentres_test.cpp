// The eye centres stored before a calibration: the device frame record's left and right pupil
// centres in field-of-view units, over the image's pixel densities.
#include "StoredEyeCentres.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(StoredEyeCentresTest, PupilCentresOfTheRecordOverThePixelDensities) {
  SondrelFrameData frame{};
  frame.leftEye.pupilXPix = 400.0f;
  frame.leftEye.pupilYPix = 300.0f;
  frame.rightEye.pupilXPix = 800.0f;
  frame.rightEye.pupilYPix = 310.0f;
  struct Case {
    const char* name;
    double densityX, densityY;
    double leftX, leftY, rightX, rightY;
  };
  const Case cases[] = {
      {"densities", 8.0, 5.0, 50.0, 60.0, 100.0, 62.0},
      {"no density counts as 1", 0.0, -2.0, 400.0, 300.0, 800.0, 310.0},
  };
  for (const Case& c : cases) {
    const StoredEyeCentres centres = EyeCentresFromFrame(frame, c.densityX, c.densityY);
    EXPECT_DOUBLE_EQ(centres.xMm[0], c.leftX) << c.name;
    EXPECT_DOUBLE_EQ(centres.yMm[0], c.leftY) << c.name;
    EXPECT_DOUBLE_EQ(centres.xMm[1], c.rightX) << c.name;
    EXPECT_DOUBLE_EQ(centres.yMm[1], c.rightY) << c.name;
  }
}

}  // namespace
}  // namespace vistrel
