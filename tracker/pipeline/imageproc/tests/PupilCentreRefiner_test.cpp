// The dark-contour walk, the pupil centre refinement built on it, and the pupil threshold's
// adaptation after a found pupil.
#include "PupilCentreRefiner.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TestImage.h"

namespace vistrel {
namespace {

using test::TestImage;

using test::kTestImageDensity;

// Builds a walk request from (x, y) with threshold 60 and a window spanning the whole image; the
// tests' disks at grey 20 fall below that threshold and their grey-100 background does not.
DarkContourRequest Request(int x, int y, const TestImage& image, int budget = 1000) {
  DarkContourRequest r;
  r.budget = budget;
  r.startX = x;
  r.startY = y;
  r.threshold = 60;
  r.window = {0, 0, image.width() - 1, image.height() - 1};
  return r;
}

TEST(DarkContourTest, TracesTheClosedBoundaryOfTheDarkRegionAroundTheStart) {
  TestImage image(101, 101, 100);
  image.Disk(50.3, 50.7, 15.0, 20);
  std::vector<ContourPoint> points(1000);
  const int n = TraceDarkContour(image.view(), Request(50, 50, image), points);
  // The boundary of a radius-15 disk is about 94 pixels around, so fewer than 60 points would mean
  // the walk stopped early.
  ASSERT_GT(n, 60);
  int top = 1000;
  int bottom = -1;
  for (int i = 0; i < n; ++i) {
    // Every contour point must itself be dark, so the walk keeps to the inside of the boundary.
    EXPECT_LT(image.at(points[i].x, points[i].y), 60);
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  // The disk spans rows 35.7 to 65.7 (50.7 ∓ 15), so its outermost whole rows are 36 and 65.
  EXPECT_EQ(top, 36);
  EXPECT_EQ(bottom, 65);
}

TEST(DarkContourTest, ALightHoleAboveTheStartIsWalkedAroundAndLeftForTheOuterContour) {
  TestImage image(101, 101, 100);
  image.Disk(50.0, 50.0, 15.0, 20);
  // Rows 44 to 46 are light inside the disk, so a walk going up from row 50 meets the hole's lower
  // edge at row 47 before the disk's top.
  image.Fill(48, 44, 52, 46, 255);  // a glint above the start
  std::vector<ContourPoint> points(1000);
  const int n = TraceDarkContour(image.view(), Request(50, 50, image), points);
  ASSERT_GT(n, 60);
  const auto top = std::min_element(points.begin(), points.begin() + n,
                                    [](auto a, auto b) { return a.y < b.y; });
  EXPECT_EQ(top->y, 36);  // the disk's top row, not the hole's lower edge
}

TEST(DarkContourTest, NoContourWhenTheWalkCannotCloseWithinItsLimits) {
  struct Case {
    const char* name;
    int budget;
    int capacity;
    bool darkToTheTop;
    bool lightAboveTheStart;
  };
  // Each case keeps a dark disk around the start but breaks one condition: the region touching the
  // image's top edge, a budget or point capacity of 30 below the roughly 94-pixel contour, a
  // budget of zero or less, or the start itself not dark.
  const Case cases[] = {
      {"region reaching the window's edge", 1000, 1000, true, false},
      {"budget smaller than the contour", 30, 1000, false, false},
      {"capacity smaller than the contour, no budget", 0, 30, false, false},
      {"capacity smaller than the contour, negative budget", -12, 30, false, false},
      {"no dark pixel along the start column", 1000, 1000, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestImage image(101, 101, 100);
    image.Disk(50.0, 50.0, 15.0, 20);
    if (c.darkToTheTop) image.Fill(45, 0, 55, 50, 20);
    if (c.lightAboveTheStart) image.Fill(0, 0, 100, 60, 100);
    std::vector<ContourPoint> points(c.capacity);
    EXPECT_EQ(TraceDarkContour(image.view(), Request(50, 50, image, c.budget), points), 0);
  }
}

class RefinerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Asserted here so that every refiner test starts from a 120 x 120 setup at the test density.
    ASSERT_TRUE(refiner_.Setup({120, 120, kTestImageDensity, kTestImageDensity}).ok());
  }

  FeatureRecord Pupil(double x, double y, double radiusMm) {
    FeatureRecord p;
    p.xPix = x;
    p.yPix = y;
    p.radiusMm = radiusMm;
    return p;
  }

  PupilCentreRefiner refiner_;
};

TEST_F(RefinerTest, APupilCutOffAtItsLowerEndIsCompletedAsACircle) {
  TestImage image(120, 120, 100);
  // The disk spans rows 42.6 to 78.6; filling from row 70 hides its lower 8.6 rows, so the traced
  // contour is open at the bottom.
  image.Disk(60.4, 60.6, 18.0, 20);
  image.Fill(0, 70, 119, 119, 100);  // the lower part hidden
  FeatureRecord pupil = Pupil(60.4, 55.0, 2.3);
  // The arguments are the start pixel (60, 55), threshold 60, radius measurement on, and glints
  // midway at row 67.
  EXPECT_TRUE(refiner_.Refine(image.view(), 60, 55, 60, true, 67.0, pupil));
  EXPECT_NEAR(pupil.yPix, 60.6, 1.0);
  EXPECT_NEAR(pupil.radiusMm, 18.0 / kTestImageDensity, 0.15);
  // Only the vertical centre is completed; x is expected exactly as given.
  EXPECT_DOUBLE_EQ(pupil.xPix, 60.4);
}

TEST_F(RefinerTest, TheCentreStaysWhereTheFinderPutItUnlessTheContourIsCutOff) {
  struct Case {
    const char* name;
    double rx, ry;
    double glintMidY;
    bool cut;
  };
  const Case cases[] = {
      // A pupil seen at an angle, wider than high: completing it as a circle would move its
      // centre by 1.7 pixels.
      {"complete ellipse wider than high, glints low", 19.7, 18.0, 72.0, false},
      {"complete circle, glints low", 18.0, 18.0, 72.0, false},
      {"cut-off pupil with its glints high", 18.0, 18.0, 50.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestImage image(120, 120, 100);
    image.Ellipse(60.4, 60.6, c.rx, c.ry, 20);
    if (c.cut) image.Fill(0, 70, 119, 119, 100);
    FeatureRecord pupil = Pupil(60.4, 60.6, 2.3);
    // With glints at row 50 even the cut-off disk keeps its y, unlike the cut disk above with
    // glints at 67, so the glints' height takes part in deciding whether to complete the circle.
    refiner_.Refine(image.view(), 60, 60, 60, true, c.glintMidY, pupil);
    EXPECT_DOUBLE_EQ(pupil.yPix, 60.6);
  }
}

TEST_F(RefinerTest, RadiusMeasurementMarksAnUnmeasuredPupil) {
  TestImage image(120, 120, 100);
  image.Disk(60.0, 60.0, 18.0, 20);
  // Without the measurement the radius stays as found.
  FeatureRecord found = Pupil(60.0, 60.0, 2.3);
  // Without measurement Refine returns false and leaves the radius untouched.
  EXPECT_FALSE(refiner_.Refine(image.view(), 60, 60, 60, false, 70.0, found));
  EXPECT_DOUBLE_EQ(found.radiusMm, 2.3);
  // With it, a contour that cannot be traced leaves the radius marked unmeasured.
  FeatureRecord lost = Pupil(60.0, 60.0, 2.3);
  // The start (5, 5) lies in grey-100 background, so no dark contour exists there.
  EXPECT_FALSE(refiner_.Refine(image.view(), 5, 5, 60, true, 70.0, lost));
  EXPECT_DOUBLE_EQ(lost.radiusMm, -0.5);
}

TEST(RefinerSetupTest, ABlockSizeBelowOneIsAnErrorAndCapacityFollowsTheDensity) {
  PupilCentreRefiner refiner;
  // These pairs pin the mapping: density 0.4 fails with exit code 10, density 1 gives block size 1
  // and capacity 100, and the test density gives block size 8 and capacity 780.
  EXPECT_EQ(refiner.Setup({640, 480, 0.4, 0.4}).exitCode, 10);
  ASSERT_TRUE(refiner.Setup({640, 480, 1.0, 1.0}).ok());
  EXPECT_EQ(refiner.blockSize(), 1);
  EXPECT_EQ(refiner.capacity(), 100);
  ASSERT_TRUE(refiner.Setup({640, 480, kTestImageDensity, kTestImageDensity}).ok());
  EXPECT_EQ(refiner.blockSize(), 8);
  EXPECT_EQ(refiner.capacity(), 780);
}

TEST(PupilThresholdTest, TheNewThresholdLiesMidwayBetweenThePupilAndItsSurround) {
  struct Case {
    const char* name;
    double radiusMm;
    std::uint8_t pupil;
    std::uint8_t surround;
  };
  const Case cases[] = {
      {"small pupil", 1.0, 20, 100},
      // Larger than the 2 mm cross through its centre: the surround is measured beyond its edge.
      {"pupil of 2.5 mm", 2.5, 15, 95},
      {"large pupil", 3.6, 30, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestImage image(200, 200, c.surround);
    image.Disk(100.2, 99.7, c.radiusMm * kTestImageDensity, c.pupil);
    image.Disk(90.0, 104.0, 2.5, 255);  // glints are left out of both histograms
    image.Disk(111.0, 104.0, 2.5, 255);
    FeatureRecord pupil;
    pupil.xPix = 100.2;
    pupil.yPix = 99.7;
    const int t =
        ComputePupilThreshold(image.view(), {200, 200, kTestImageDensity, kTestImageDensity}, pupil,
                              c.radiusMm, 70, {0, 0, 199, 199}, 175.0);
    // For the small pupil the midway value is (20 + 100) / 2 = 60, and the result must lie within
    // 3 levels of it.
    EXPECT_NEAR(t, (c.pupil + c.surround) / 2.0, 3.0);
  }
}

}  // namespace
}  // namespace vistrel
