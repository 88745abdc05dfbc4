// The mapping of the device's eye data into the live view: mirrored, by the frame or the
// sensor size, and never at NaN for a frame without size or eye data beyond the frame.
#include "EyeFrameMapping.h"

#include <gtest/gtest.h>

#include <limits>

namespace ravix {
namespace {

// The corners, a quarter point and the centre. (0, 0) lands on the view's right edge at (320, 0),
// and (160, 120) lands at (0, 240).
TEST(EyeFrameMapping, FramePointsLandMirroredInTheView) {
  struct Case {
    QPointF frame;
    QPointF view;
  };
  // A 160 x 120 frame shown in a 320 x 240 view.
  const Case cases[] = {
      {{0, 0}, {320, 0}}, {{160, 120}, {0, 240}}, {{40, 30}, {240, 60}}, {{80, 60}, {160, 120}}};
  for (const Case& c : cases) {
    // The frame and view differ by a factor of 2 in each axis, so every expected value is a
    // doubled, x-mirrored frame point.
    const std::optional<QPointF> mapped = frameToView(c.frame, QSizeF(160, 120), QSizeF(320, 240));
    ASSERT_TRUE(mapped) << c.frame.x() << "," << c.frame.y();
    EXPECT_EQ(*mapped, c.view) << c.frame.x() << "," << c.frame.y();
  }
}

TEST(EyeFrameMapping, NoPlaceForAPointWithoutAFrameOrOutsideIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    QPointF point;
    QSizeF frame;
  };
  // Each case fails exactly one check: a frame side of 0 or NaN, a coordinate that is not finite,
  // or a point past an edge (y 121 is one past a 120 high frame, x -1 one left of it).
  const Case cases[] = {
      {"a frame 0 wide", {10, 10}, {0, 120}},        {"a frame 0 high", {10, 10}, {160, 0}},
      {"a frame of NaN size", {10, 10}, {nan, 120}}, {"x NaN", {nan, 10}, {160, 120}},
      {"y infinite", {10, inf}, {160, 120}},         {"left of the frame", {-1, 10}, {160, 120}},
      {"below the frame", {10, 121}, {160, 120}},    {"far beyond", {1e9, 1e9}, {160, 120}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(frameToView(c.point, c.frame, QSizeF(320, 240))) << c.what;
  }
}

// The first record carries no image, so its eye coordinates refer to the 1280 x 960 sensor. The
// second is a 320 x 240 image at scale 4 and refers to its own size.
TEST(EyeFrameMapping, ARecordWithoutImageRefersToTheSensor) {
  SondrelFrameData record{};
  record.widthPix = 0;
  record.heightPix = 0;
  record.scaleFactor = 0.0f;
  EXPECT_EQ(eyeFrameSizeOf(record, 1280, 960), QSizeF(1280, 960));
  record.widthPix = 320;
  record.heightPix = 240;
  record.scaleFactor = 4.0f;
  EXPECT_EQ(eyeFrameSizeOf(record, 1280, 960), QSizeF(320, 240));
}

TEST(EyeFrameMapping, TheEyeRegionIsMirroredOnTheSensor) {
  SondrelFrameData record{};
  record.roiXPix = 100;
  record.roiYPix = 50;
  record.roiWidthPix = 400;
  record.roiHeightPix = 200;
  // 1280 - (100 + 400) = 780; y, width and height pass through unchanged.
  EXPECT_EQ(mirroredEyeRegion(record, 1280), QRectF(780, 50, 400, 200));
}

TEST(EyeFrameMapping, AnEyeIsPlacedOnlyWhenFoundAndItsPupilHasAPlace) {
  SondrelEyeData eye{};
  eye.pupilXPix = 40;
  eye.pupilYPix = 30;
  eye.glint1XPix = 38;
  eye.glint1YPix = 32;
  eye.glint2XPix = 500;  // beyond the frame
  eye.glint2YPix = 32;
  const QSizeF frame(160, 120);
  const QSizeF view(160, 120);
  // found stays 0 from value-initialisation, so a pupil well inside the frame still gets no place.
  EXPECT_FALSE(eyeInView(eye, frame, view).pupil) << "not found";

  eye.found = 1;
  const EyeInView placed = eyeInView(eye, frame, view);
  ASSERT_TRUE(placed.pupil);
  // With frame and view both 160 x 120, the map reduces to x -> 160 - x: pupil 40 becomes 120,
  // glint1 38 becomes 122, and y is unchanged.
  EXPECT_EQ(*placed.pupil, QPointF(120, 30));
  ASSERT_TRUE(placed.glint1);
  EXPECT_EQ(*placed.glint1, QPointF(122, 32));
  EXPECT_FALSE(placed.glint2) << "a glint beyond the frame has no place";

  // The glints are still inside the frame, yet a NaN pupil empties them as well.
  eye.pupilXPix = std::numeric_limits<float>::quiet_NaN();
  const EyeInView lost = eyeInView(eye, frame, view);
  EXPECT_FALSE(lost.pupil || lost.glint1 || lost.glint2) << "a pupil at NaN is no eye";
}

}  // namespace
}  // namespace ravix
