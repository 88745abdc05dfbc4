// The glint finder on hand-built images: a table of glint pairs in a dark pupil, the runs,
// blobs and pair rules that keep or refuse them, and the background level of a fine window.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "CCRProc2.h"
#include "TestImage.h"

namespace vistrel {
namespace {

using test::TestImage;

using test::kTestImageDensity;
// The pupil candidate the glints are searched around; the coarse window is 70 x 47 pixels
// centred one millimetre below it: columns 45..114, rows 35..81.
constexpr double kCandidateX = 80.0;
constexpr double kCandidateY = 50.0;

struct GlintCase {
  const char* name;
  std::function<void(TestImage&)> draw;
  int resultCount;
  double x1 = 0.0;  // expected pair, left glint first
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
  bool slotOrder = false;  // the pair must come in this order, not just hold these glints
  double densityPixPerMm = kTestImageDensity;
};

void Glint(TestImage& image, double x, double y) { image.Disk(x, y, 2.5, 255); }

TEST(GlintFinderTest, FindsOnlyPairsThatPassTheRunBlobAndPairRules) {
  const GlintCase cases[] = {
      {"pair in a dark pupil",
       [](TestImage& im) {
         Glint(im, 69.3, 58.4);
         Glint(im, 92.6, 58.1);
       },
       2, 69.3, 58.4, 92.6, 58.1},
      {"gap column holding bright pixels",
       [](TestImage& im) {
         Glint(im, 69.0, 58.0);
         Glint(im, 92.0, 58.0);
         im.Fill(75, 55, 88, 56, 230);  // too long along the rows to be a glint itself
       },
       0},
      {"gap column with pixels no brighter than 175",
       [](TestImage& im) {
         Glint(im, 69.0, 58.0);
         Glint(im, 92.0, 58.0);
         im.Fill(75, 55, 88, 56, 175);
       },
       2, 69.0, 58.0, 92.0, 58.0},
      {"glint touching the window's left edge",
       [](TestImage& im) {
         im.Fill(45, 56, 49, 60, 255);
         Glint(im, 70.0, 58.0);
       },
       0},
      {"glint still open at the window's right edge",
       [](TestImage& im) {
         Glint(im, 90.0, 58.0);
         im.Fill(112, 56, 116, 60, 255);
       },
       0},
      {"single glint", [](TestImage& im) { Glint(im, 80.0, 58.0); }, 0},
      {"glints further apart than 5 mm",
       [](TestImage& im) {
         Glint(im, 56.0, 58.0);
         Glint(im, 104.0, 58.0);
       },
       0},
      {"glints at levels more than 1 mm apart",
       [](TestImage& im) {
         Glint(im, 69.0, 53.0);
         Glint(im, 92.0, 62.0);
       },
       0},
      {"dim glints on a bright iris",
       [](TestImage& im) {
         im.Fill(0, 0, 159, 119, 120);
         im.Disk(69.0, 58.0, 2.5, 190);
         im.Disk(92.0, 58.0, 2.5, 190);
       },
       0},
      // The gap check looks at rows around the first glint of the ordered pair: the bright
      // pixel lies near the second glint's level only, so only (left, right) passes.
      {"pair that passes the gap check in one order only",
       [](TestImage& im) {
         Glint(im, 69.0, 56.0);
         Glint(im, 92.0, 61.0);
         im.Set(81, 66, 200);
       },
       2, 69.0, 56.0, 92.0, 61.0, true},
      {"density so small that no run is short enough",
       [](TestImage& im) {
         Glint(im, 69.0, 58.0);
         Glint(im, 92.0, 58.0);
       },
       0, 0, 0, 0, 0, false, 0.3},
  };
  for (const GlintCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestImage image(160, 120, 20);
    c.draw(image);
    CCRProc2 finder;
    finder.Init(CCRProc2::InitDefaults());
    finder.SetupForImageSize({image.width(), image.height(), c.densityPixPerMm, c.densityPixPerMm});
    ASSERT_EQ(finder.FindGlints(image.view(), kCandidateX, kCandidateY), c.resultCount);
    if (c.resultCount != 2) continue;
    const bool swap = !c.slotOrder && finder.candidate(0).xPix > finder.candidate(1).xPix;
    const FeatureRecord& a = finder.candidate(swap ? 1 : 0);
    const FeatureRecord& b = finder.candidate(swap ? 0 : 1);
    EXPECT_NEAR(a.xPix, c.x1, 0.1);
    EXPECT_NEAR(a.yPix, c.y1, 0.1);
    EXPECT_NEAR(b.xPix, c.x2, 0.1);
    EXPECT_NEAR(b.yPix, c.y2, 0.1);
  }
}

TEST(GlintFinderTest, CoarseWindowLiesBelowTheCandidateAndInsideTheImage) {
  CCRProc2 finder;
  finder.Init(CCRProc2::InitDefaults());
  finder.SetupForImageSize({160, 120, kTestImageDensity, kTestImageDensity});
  TestImage image(160, 120, 20);
  finder.FindGlints(image.view(), kCandidateX, kCandidateY);
  const GlintWindow& w = finder.coarseWindow();
  EXPECT_EQ(finder.searchCentreYPix(), 58);
  EXPECT_EQ(w.left, 45);
  EXPECT_EQ(w.right, 114);
  EXPECT_EQ(w.top, 35);
  EXPECT_EQ(w.bottom, 81);
  // A candidate in the image's corner gets a window clipped to the image.
  finder.FindGlints(image.view(), 2.0, 117.0);
  EXPECT_EQ(finder.coarseWindow().left, 0);
  EXPECT_EQ(finder.coarseWindow().bottom, 119);
}

TEST(GlintFinderTest, RunsStopAt2400AndBlobsAt12PerWindow) {
  // A field of one-pixel bright dots: far more runs than a window holds.
  const double density = 20.0;  // a window of 180 x 120 pixels
  TestImage image(200, 140, 20);
  for (int y = 0; y < 140; y += 2) {
    for (int x = 0; x < 200; x += 3) image.Set(x, y, 255);
  }
  CCRProc2 finder;
  finder.Init(CCRProc2::InitDefaults());
  finder.SetupForImageSize({200, 140, density, density});
  finder.FindGlints(image.view(), 100.0, 40.0);
  EXPECT_LE(finder.coarseWindow().runCount, GlintWindow::kMaxRuns);
  EXPECT_LE(finder.coarseWindow().blobCount, GlintWindow::kMaxBlobs);
  EXPECT_LE(finder.candidateCount(), CCRProc2::kMaxCandidates);
}

TEST(GlintFinderTest, AFineWindowsBackgroundIsTheMedianOfItsPixelsNoBrighterThanTheThreshold) {
  // Columns of grey 10, 30 and 200 in turn (4, 2 and 4 of every ten): the fine window around
  // (40, 40), 23 x 23 pixels, holds ten columns of 10, four of 30 and nine of 200.
  TestImage image(80, 80, 0);
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 80; ++x) image.Set(x, y, x % 10 < 4 ? 10 : x % 10 < 6 ? 30 : 200);
  }
  GlintScanGeometry fine;
  fine.Build(CCRProc2::InitDefaults(), true, 80, 80, kTestImageDensity, kTestImageDensity,
             kTestImageDensity);
  struct Case {
    const char* name;
    double brightness;
    int background;
  };
  const Case cases[] = {
      {"the bright pixels left out", 175.0, 10},
      {"a threshold of 255 counts every pixel", 255.0, 30},
      {"no pixel at or below the threshold", 5.0, 0},
      {"a threshold that is no number", std::nan(""), 0},
  };
  std::vector<int> bins(fine.binCount + 3, 0);
  for (const Case& c : cases) {
    auto window = std::make_unique<GlintWindow>();
    window->SetSearchWindow(fine, 40, 40);
    window->ExtractBlobs(image.view(), fine, 2, c.brightness, 1.6, bins);
    EXPECT_EQ(window->background, c.background) << c.name;
  }
}

}  // namespace
}  // namespace vistrel
