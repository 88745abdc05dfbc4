// The steps from pupil candidates to the eye a channel takes: the order of the candidates, the
// eye-pair test of a whole-image search and the side test by the brightness beside the eye.
#include "EyePairs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "TestImage.h"

namespace vistrel {
namespace {

constexpr ImageScales kPairScales{1280, 960, 4.0, 2.0};  // 4 pixels a mm across, 2 down

EyePairTable TableOfPupils(std::initializer_list<std::array<double, 2>> pupilsPix) {
  EyePairTable t;
  for (const auto& p : pupilsPix) {
    t.entries[t.count].pupil.xPix = p[0];
    t.entries[t.count].pupil.yPix = p[1];
    ++t.count;
  }
  return t;
}

TEST(EyePairsTest, CandidatesAreOrderedByScoreWithTheFirstOfEqualScoresAhead) {
  std::array<PupilCandidate, 5> c{};
  const double scores[] = {0.2, 0.9, 0.5, 0.9, 0.1};
  for (int i = 0; i < 5; ++i) {
    c[i].score = scores[i];
    c[i].chordCount = i;  // marks where each came from
  }
  SortCandidatesByScore(c);
  const int order[] = {1, 3, 2, 0, 4};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(c[i].chordCount, order[i]) << "position " << i;
}

TEST(EyePairsTest, TwoPupilsArePairedOnlyAtAnEyeDistanceNearTheHorizontal) {
  // Distances in mm: dx across (4 pix/mm), dy down (2 pix/mm).
  struct Case {
    const char* name;
    double dxMm;
    double dyMm;
    bool paired;
  };
  const Case cases[] = {
      {"60 mm level", 60.0, 0.0, true},
      {"60 mm, 30 degrees down", 60.0 * std::cos(0.5236), 60.0 * std::sin(0.5236), true},
      {"40 mm is too close", 40.0, 0.0, false},
      {"80 mm is too far", 80.0, 0.0, false},
      {"60 mm at 50 degrees is not a pair of eyes", 60.0 * std::cos(0.8727),
       60.0 * std::sin(0.8727), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double x0 = 300.0;
    const double y0 = 400.0;
    // The first entry on the image's right is the user's left eye.
    for (const double sign : {1.0, -1.0}) {
      const EyePairTable t =
          TableOfPupils({{x0, y0}, {x0 - sign * 4.0 * c.dxMm, y0 + 2.0 * c.dyMm}});
      const std::optional<EyePairMatch> m = FindEyePair(t, kPairScales);
      ASSERT_EQ(m.has_value(), c.paired);
      if (!m) continue;
      EXPECT_EQ(m->entry, 0);
      EXPECT_EQ(m->side, sign > 0 ? kLeftEye : kRightEye);
      EXPECT_NEAR(m->interPupilDistancePix, 4.0 * std::hypot(c.dxMm, c.dyMm), 1e-9);
    }
  }
}

TEST(EyePairsTest, TheFirstPairingEntryIsTakenAndALoneEntryIsNeverPaired) {
  // Entry 0 has no partner; entries 1 and 2 lie 60 mm apart.
  const EyePairTable t = TableOfPupils({{100.0, 100.0}, {700.0, 500.0}, {460.0, 500.0}});
  const std::optional<EyePairMatch> m = FindEyePair(t, kPairScales);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->entry, 1);
  EXPECT_FALSE(FindEyePair(TableOfPupils({{700.0, 500.0}}), kPairScales).has_value());
}

TEST(EyePairsTest, TheEyeWithTheBrighterColumnOnItsImageRightIsTheRightEye) {
  // 62.5 mm at 1 pix/mm from x = 100: columns 37 and 162.
  const ImageScales scales{200, 100, 1.0, 1.0};
  struct Case {
    const char* name;
    std::uint8_t left;
    std::uint8_t right;
    EyeSide side;
  };
  const Case cases[] = {
      {"brighter on the image's right", 80, 120, kRightEye},
      {"brighter on the image's left", 120, 80, kLeftEye},
      {"equal counts as the left eye", 100, 100, kLeftEye},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestImage image(200, 100, 50);
    image.Fill(37, 0, 37, 99, c.left);
    image.Fill(162, 0, 162, 99, c.right);
    EXPECT_EQ(SideByColumnBrightness(image.view(), scales, 100.0, 50.0, 60.0), c.side);
  }
  // A column of no height decides nothing.
  test::TestImage image(200, 100, 50);
  EXPECT_FALSE(SideByColumnBrightness(image.view(), scales, 100.0, 50.0, 0.0).has_value());
}

}  // namespace
}  // namespace vistrel
