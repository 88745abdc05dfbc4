// The whole-image eye search: a table of row patterns (bright run, darker gap, bright run), the
// choice of the middle hit and the threshold from the histogram around it.
#include "FindEyesInImage.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestImage.h"

namespace vistrel {
namespace {

using test::TestImage;

using test::kTestImageDensity;  // runs of 3..14 pixels, gaps of 2..31 pixels
const ImageScales kTestImageScales{300, 300, kTestImageDensity, kTestImageDensity};

// Writes the pixels of a pattern into a row from column x on; returns the column after it.
int Put(TestImage& image, int x, int y, const std::vector<int>& pixels) {
  for (int p : pixels) image.Set(x++, y, static_cast<std::uint8_t>(p));
  return x;
}
std::vector<int> Repeat(int value, int count) { return std::vector<int>(count, value); }
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(FindEyesInImageTest, RowPatternsOfTwoShortBrightRunsAroundADarkerGapAreHits) {
  struct Case {
    const char* name;
    std::vector<int> pattern;  // written at column 130 of row 150
    bool hit;
  };
  const Case cases[] = {
      {"glint, gap, glint", Join({Repeat(255, 5), Repeat(20, 10), Repeat(255, 5)}), true},
      {"first run of 2 (not above the lower limit)",
       Join({Repeat(255, 2), Repeat(20, 10), Repeat(255, 5)}), false},
      {"first run of 3", Join({Repeat(255, 3), Repeat(20, 10), Repeat(255, 5)}), true},
      {"first run of 14", Join({Repeat(255, 14), Repeat(20, 10), Repeat(255, 5)}), true},
      {"first run of 15 (not below the upper limit)",
       Join({Repeat(255, 15), Repeat(20, 10), Repeat(255, 5)}), false},
      {"second run of 2", Join({Repeat(255, 5), Repeat(20, 10), Repeat(255, 2)}), true},
      {"second run of 1", Join({Repeat(255, 5), Repeat(20, 10), Repeat(255, 1)}), false},
      {"second run of 16", Join({Repeat(255, 5), Repeat(20, 10), Repeat(255, 16)}), false},
      {"gap of 1", Join({Repeat(255, 5), Repeat(20, 1), Repeat(255, 5)}), false},
      {"gap of 31", Join({Repeat(255, 5), Repeat(20, 31), Repeat(255, 5)}), true},
      {"gap of 32", Join({Repeat(255, 5), Repeat(20, 32), Repeat(255, 5)}), false},
      {"gap mean 124", Join({Repeat(255, 5), Repeat(124, 10), Repeat(255, 5)}), true},
      {"gap mean 125", Join({Repeat(255, 5), Repeat(125, 10), Repeat(255, 5)}), false},
      {"runs of 240", Join({Repeat(240, 5), Repeat(20, 10), {241}, Repeat(240, 4)}), true},
      // 240 is also a gap pixel: a second run without a pixel of 241 never ends the gap.
      {"second run of 240 only", Join({Repeat(255, 5), Repeat(20, 10), Repeat(240, 5)}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestImage image(300, 300, 100);
    image.Disk(150.0, 150.0, 20.0, 20);
    Put(image, 130, 150, c.pattern);
    EyeSearchHit hit{-1, -1, -1};
    EyeSearchScratch scratch;
    const bool found = FindEyesInImage(image.view(), kTestImageScales, hit, scratch);
    EXPECT_EQ(!scratch.row.empty(), c.hit);
    if (!c.hit) continue;
    EXPECT_TRUE(found);
    EXPECT_EQ(hit.yPix, 150);
    // Midway between the gap's first column and the second run's first column.
    EXPECT_EQ(hit.xPix, (scratch.gapStart[0] + scratch.secondRunStart[0]) / 2);
    // The gap starts at the first pixel below 240 after the first run.
    int gapStart = 130;
    while (c.pattern[gapStart - 130] >= 240) ++gapStart;
    EXPECT_EQ(scratch.gapStart[0], gapStart);
  }
}

TEST(FindEyesInImageTest, TheMiddleHitInScanOrderIsUsed) {
  TestImage image(300, 300, 100);
  image.Disk(150.0, 150.0, 30.0, 20);
  const auto pattern = Join({Repeat(255, 4), Repeat(20, 8), Repeat(255, 4)});
  Put(image, 125, 140, pattern);  // hit 0
  Put(image, 150, 150, pattern);  // hit 1: the middle one
  Put(image, 135, 161, pattern);  // hit 2
  EyeSearchHit hit;
  EyeSearchScratch scratch;
  ASSERT_TRUE(FindEyesInImage(image.view(), kTestImageScales, hit, scratch));
  ASSERT_EQ(scratch.row.size(), 3u);
  EXPECT_EQ(hit.yPix, 150);
  EXPECT_EQ(hit.xPix, (154 + 162) / 2);
  // The threshold lies between the dark pupil and its surround.
  EXPECT_GE(hit.threshold, 50);
  EXPECT_LE(hit.threshold, 65);
}

TEST(FindEyesInImageTest, AFrameWithoutBrightPixelsHasNoHitAndWritesNothing) {
  TestImage image(300, 300, 100);
  image.Disk(150.0, 150.0, 20.0, 20);
  image.Fill(100, 100, 110, 100, 239);
  EyeSearchHit hit{-7, -8, -9};
  EyeSearchScratch scratch;
  EXPECT_FALSE(FindEyesInImage(image.view(), kTestImageScales, hit, scratch));
  EXPECT_EQ(hit.xPix, -7);
  EXPECT_EQ(hit.yPix, -8);
  EXPECT_EQ(hit.threshold, -9);
}

TEST(FindEyesInImageTest, AHistogramWithOneModeGivesThePointButNoThreshold) {
  TestImage image(300, 300, 100);
  Put(image, 140, 150, Join({Repeat(255, 5), Repeat(100, 10), Repeat(255, 5)}));
  EyeSearchHit hit{-1, -1, -1};
  EyeSearchScratch scratch;
  EXPECT_FALSE(FindEyesInImage(image.view(), kTestImageScales, hit, scratch));
  EXPECT_EQ(hit.xPix, (145 + 155) / 2);
  EXPECT_EQ(hit.yPix, 150);
  EXPECT_EQ(hit.threshold, 0);
}

TEST(FindEyesInImageTest, HitsNearTheBorderMoveInSoThatTheHistogramWindowFits) {
  // The 30 mm window is 232 pixels: a point must keep 116 pixels from the border.
  TestImage image(300, 300, 100);
  image.Disk(30.0, 280.0, 15.0, 20);
  Put(image, 20, 280, Join({Repeat(255, 4), Repeat(20, 8), Repeat(255, 4)}));
  EyeSearchHit hit;
  EyeSearchScratch scratch;
  FindEyesInImage(image.view(), kTestImageScales, hit, scratch);
  EXPECT_EQ(hit.xPix, 116);
  EXPECT_EQ(hit.yPix, 300 - 116 - 1);

  // An image smaller than the window keeps the point and clips the window.
  TestImage small(100, 60, 100);
  small.Disk(50.0, 30.0, 15.0, 20);
  Put(small, 40, 30, Join({Repeat(255, 4), Repeat(20, 8), Repeat(255, 4)}));
  FindEyesInImage(small.view(), {100, 60, kTestImageDensity, kTestImageDensity}, hit, scratch);
  EXPECT_EQ(hit.xPix, (44 + 52) / 2);
  EXPECT_EQ(hit.yPix, 30);
}

}  // namespace
}  // namespace vistrel
