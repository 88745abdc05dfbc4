// The avatar's pose: the point between the eyes, the tilt and the size from both pupils; the
// kept eye distance and head angle when a measure is implausible or one eye is missing; the
// blur from the focus.
#include "AvatarPose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace ravix {
namespace {

TEST(AvatarPose, BothEyesPlaceTurnAndScaleTheFace) {
  HeadPoseMemory memory;
  // The left pupil 10 units lower than the right one, 100 apart in x.
  const AvatarPose pose = avatarPoseFor(QPointF(300, 210), QPointF(200, 200), memory);
  ASSERT_TRUE(pose.position && pose.rotationDeg && pose.scale);
  EXPECT_EQ(*pose.position, QPointF(250, 205));
  const double distance = std::hypot(100.0, 10.0);
  EXPECT_DOUBLE_EQ(memory.eyeDistance, distance);
  EXPECT_DOUBLE_EQ(memory.headAngleRad, std::atan(10.0 / distance));
  EXPECT_DOUBLE_EQ(*pose.rotationDeg, -std::atan(10.0 / distance) * 180.0 / std::numbers::pi);
  EXPECT_DOUBLE_EQ(*pose.scale, distance / 290.0);
}

TEST(AvatarPose, ImplausibleMeasuresKeepThePreviousDistanceAndAngle) {
  struct Case {
    const char* what;
    QPointF left;
    QPointF right;
    double eyeDistance;   // kept or taken
    double headAngleRad;  // kept or taken
  };
  // The memory holds 100 units and 0.1 rad before each case.
  const double kept = 0.1;
  const Case cases[] = {
      {"2500 apart keeps the distance", QPointF(2600, 100), QPointF(100, 100), 100, 0.0},
      // The angle is measured against the kept 100 units: atan(3 / 100), not atan(3 / 5).
      {"5 apart keeps the distance", QPointF(104, 103), QPointF(100, 100), 100, std::atan(0.03)},
      {"a tilt of 0.3 rad keeps the angle",
       QPointF(100 + 200 * std::cos(0.3), 100 + 200 * std::sin(0.3)), QPointF(100, 100), 200, kept},
  };
  for (const Case& c : cases) {
    HeadPoseMemory memory{100.0, kept, 0.0f};
    const AvatarPose pose = avatarPoseFor(c.left, c.right, memory);
    EXPECT_NEAR(memory.eyeDistance, c.eyeDistance, 1e-9) << c.what;
    EXPECT_NEAR(memory.headAngleRad, c.headAngleRad, 1e-9) << c.what;
    ASSERT_TRUE(pose.rotationDeg && pose.scale) << c.what;
    EXPECT_NEAR(*pose.rotationDeg, -memory.headAngleRad * 180.0 / std::numbers::pi, 1e-9)
        << c.what << ": the rotation uses the kept angle";
    EXPECT_NEAR(*pose.scale, memory.eyeDistance / 290.0, 1e-12)
        << c.what << ": the scale uses the kept distance";
  }
}

TEST(AvatarPose, OneEyePlacesTheFaceByTheKeptDistanceAndAngle) {
  HeadPoseMemory memory{80.0, 0.2, 0.0f};
  const double lift = std::tan(0.2) * 40.0;

  const AvatarPose leftOnly = avatarPoseFor(QPointF(300, 200), std::nullopt, memory);
  ASSERT_TRUE(leftOnly.position);
  EXPECT_NEAR(leftOnly.position->x(), 340, 1e-9);
  EXPECT_NEAR(leftOnly.position->y(), 200 - lift, 1e-9);
  EXPECT_FALSE(leftOnly.rotationDeg || leftOnly.scale) << "one eye neither turns nor scales";

  const AvatarPose rightOnly = avatarPoseFor(std::nullopt, QPointF(300, 200), memory);
  ASSERT_TRUE(rightOnly.position);
  EXPECT_NEAR(rightOnly.position->x(), 260, 1e-9);
  EXPECT_NEAR(rightOnly.position->y(), 200 + lift, 1e-9);

  const AvatarPose none = avatarPoseFor(std::nullopt, std::nullopt, memory);
  EXPECT_FALSE(none.position || none.rotationDeg || none.scale);
  EXPECT_EQ(memory.eyeDistance, 80.0) << "one eye or none measures nothing";
  EXPECT_EQ(memory.headAngleRad, 0.2);
}

TEST(AvatarPose, BlurGrowsWithTheLossOfFocusBelowTheBestSeen) {
  struct Case {
    float focus;
    float maximumBefore;
    double radius;
    float maximumAfter;
  };
  const Case cases[] = {
      {10, 10, 2, 10},  // sharp: the least blur
      {8, 10, 2, 10},   // 2 below the best: still the least
      {5, 10, 5, 10},   // 5 below: 5
      {30, 10, 2, 30},  // a new best
      {std::numeric_limits<float>::quiet_NaN(), 10, 2, 10},
  };
  for (const Case& c : cases) {
    float maximum = c.maximumBefore;
    EXPECT_DOUBLE_EQ(avatarBlurRadius(c.focus, maximum), c.radius) << "focus " << c.focus;
    EXPECT_EQ(maximum, c.maximumAfter) << "focus " << c.focus;
  }
}

}  // namespace
}  // namespace ravix
