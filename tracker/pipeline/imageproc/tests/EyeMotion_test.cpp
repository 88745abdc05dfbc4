// The pupil's predicted step and velocity between frames, and the eye vector of a found eye.
#include "EyeMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vistrel {
namespace {

// The 15 mm limit below works out to 60 by 30 pixels, so these scales act as 4 pixels per mm
// across and 2 down.
constexpr ImageScales kMotionScales{1280, 960, 4.0, 2.0};

FeatureRecord MovingPupil(double previousFrameMs, double vx, double vy) {
  FeatureRecord p;
  p.previousFrameTimeMs = previousFrameMs;
  p.velocityXPixPerMs = vx;
  p.velocityYPixPerMs = vy;
  // A nonzero prediction lets the case that keeps the last prediction be told apart from a fresh
  // 0.
  p.predictedDxPix = 7.0;  // the last frame's prediction
  p.predictedDyPix = -3.0;
  return p;
}

TEST(EyeMotionTest, ThePredictedStepFollowsTheVelocityWithinItsLimit) {
  // Limit 15 mm: 60 pixels across, 30 down.
  struct Case {
    const char* name;
    double previousMs;
    double nowMs;
    double vx;
    double vy;
    double dx;
    double dy;
  };
  // Worked: 0.5 × 20 ms = 10 and −0.25 × 20 = −5; 10 × 20 = 200 is limited to 60, and −200 to −30.
  // A gap of −300 ms keeps 7 and −3, but −299 ms × 0.1 gives −29.9.
  const Case cases[] = {
      {"velocity times the frame gap", 1000.0, 1020.0, 0.5, -0.25, 10.0, -5.0},
      {"limited per axis", 1000.0, 1020.0, 10.0, -10.0, 60.0, -30.0},
      {"no previous frame", 0.0, 1020.0, 0.5, 0.5, 0.0, 0.0},
      {"no frame time", 1000.0, 0.0, 0.5, 0.5, 0.0, 0.0},
      {"a clock 300 ms back keeps the last prediction", 1320.0, 1020.0, 0.5, 0.5, 7.0, -3.0},
      {"a clock 299 ms back predicts backwards", 1319.0, 1020.0, 0.1, 0.0, -29.9, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelOffset d = PredictPupilDisplacement(MovingPupil(c.previousMs, c.vx, c.vy), c.nowMs,
                                                   kMotionScales, 15.0);
    EXPECT_NEAR(d.xPix, c.dx, 1e-9);
    EXPECT_NEAR(d.yPix, c.dy, 1e-9);
  }
}

TEST(EyeMotionTest, VelocityIsTheStepOverTheTimeBetweenFoundFrames) {
  FeatureRecord previous;
  previous.xPix = 100.0;
  previous.yPix = 50.0;
  previous.previousFrameTimeMs = 1000.0;
  FeatureRecord now;
  now.xPix = 110.0;
  now.yPix = 45.0;
  // Worked: (110 − 100) / (1020 − 1000) = 0.5 and (45 − 50) / 20 = −0.25.
  const PixelOffset v = PupilVelocity(now, previous, 1020.0);
  EXPECT_DOUBLE_EQ(v.xPix, 0.5);
  EXPECT_DOUBLE_EQ(v.yPix, -0.25);
  // Without a time or with equal times the pupil counts as still.
  for (const double t : {0.0, 1000.0}) {
    const PixelOffset still = PupilVelocity(now, previous, t);
    EXPECT_EQ(still.xPix, 0.0) << "frame time " << t;
    EXPECT_EQ(still.yPix, 0.0) << "frame time " << t;
  }
  // A zero previous frame time also leaves the pupil still.
  previous.previousFrameTimeMs = 0.0;
  EXPECT_EQ(PupilVelocity(now, previous, 1020.0).xPix, 0.0);
}

TEST(EyeMotionTest, TheEyeVectorIsThePupilAgainstTheGlintsOverTheirDistance) {
  FeatureRecord pupil;
  pupil.xPix = 105.0;
  pupil.yPix = 90.0;
  FeatureRecord g1;
  g1.xPix = 96.0;
  g1.yPix = 100.0;
  FeatureRecord g2;
  g2.xPix = 106.0;
  g2.yPix = 102.0;
  const std::optional<EyeVector> v = EyeVectorOf(pupil, g1, g2);
  ASSERT_TRUE(v.has_value());
  EXPECT_DOUBLE_EQ(v->glintDistancePix, 10.0);
  EXPECT_DOUBLE_EQ(v->glintMidXPix, 101.0);
  EXPECT_DOUBLE_EQ(v->glintMidYPix, 101.0);
  EXPECT_DOUBLE_EQ(v->x, 0.4);
  EXPECT_DOUBLE_EQ(v->y, -1.1);

  // Glints in one column, in the wrong order or without numbers give no vector.
  struct Case {
    const char* name;
    double g2XPix;
    double pupilXPix;
  };
  const Case none[] = {
      {"one column", 96.0, 105.0},
      {"wrong order", 90.0, 105.0},
      {"glint not a number", std::numeric_limits<double>::quiet_NaN(), 105.0},
      {"pupil not finite", 106.0, std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : none) {
    // Both fields are set on every case, so the pupil's x is put back to 105 after the infinite
    // one cannot leak into the others.
    g2.xPix = c.g2XPix;
    pupil.xPix = c.pupilXPix;
    EXPECT_FALSE(EyeVectorOf(pupil, g1, g2).has_value()) << c.name;
  }
}

}  // namespace
}  // namespace vistrel
