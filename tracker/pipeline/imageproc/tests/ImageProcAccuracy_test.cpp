// The image processor against eyesim's ground truth: over scenarios with noise, blur, pupil
// sizes and camera sizes, both pupils and all four glints are found within a pixel, on the
// right side; partly hidden eyes are found near the truth or not at all, and no eye is
// reported where there is none.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "EyesimRun.h"

namespace vistrel {
namespace {

using test::EyesimRun;

constexpr double kFramePeriodMs = 33.3;  // a full-frame camera at 30 frames a second

struct AccuracyCase {
  const char* name;
  const char* scenario;
  int widthPix;
  int heightPix;
  double lengthMs;
  double minFoundShare;  // of the frames in which the eye is wholly visible
};

// Gaze fixed on the corners and the centre of the screen in turn: the pupils appear at their
// most elliptical in the corners.
#define CORNER_TOUR                                                                  \
  "fixate 50% 50% 700\nfixate 10% 10% 700\nfixate 90% 10% 700\nfixate 90% 90% 700\n" \
  "fixate 10% 90% 700\n"

TEST(ImageProcAccuracyTest, VisiblePupilsAndGlintsAreFoundWithinAPixelOnTheirSide) {
  const AccuracyCase cases[] = {
      {"steady gaze", "fixate 50% 50% 5000\n", 1280, 960, 2000, 0.99},
      {"corner tour", CORNER_TOUR, 1280, 960, 3500, 0.97},
      {"smooth pursuit with head sway",
       "fixate 80% 50% 400\npursuit 50% 90% 800\npursuit 20% 50% 800\npursuit 50% 10% 800\n"
       "move 0 6 -3 10 3000\n",
       1280, 960, 2800, 0.97},
      {"noise and blur", "noise 6\nblur 1.5\n" CORNER_TOUR, 1280, 960, 3500, 0.97},
      {"strong blur and small pupils", "noise 3\nblur 3\npupil 1.5 5\n" CORNER_TOUR, 1280, 960,
       3500, 0.97},
      {"large pupils", "pupil 3.5 5\n" CORNER_TOUR, 1280, 960, 3500, 0.97},
      {"640 x 480 camera", CORNER_TOUR, 640, 480, 3500, 0.97},
      {"1280 x 1024 camera", "noise 3\n" CORNER_TOUR, 1280, 1024, 3500, 0.97},
  };
  for (const AccuracyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EyesimRun run(c.scenario, c.widthPix, c.heightPix);
    // The first frame's eyes are found from the whole-image search, with a pupil threshold not
    // yet adapted (ImageProc_test holds them to 1.5 pixels); the comparison starts after it.
    run.Step(0.0, false);
    run.Run(kFramePeriodMs, c.lengthMs, kFramePeriodMs);
    const AccuracyTable& t = run.table();
    for (int side = 0; side < 2; ++side) {
      SCOPED_TRACE(side == 0 ? "left eye" : "right eye");
      const AccuracyTable::SideCounts& n = t.counts(side);
      ASSERT_GT(n.visible, 0);
      EXPECT_GE(n.foundVisible, c.minFoundShare * n.visible);
      EXPECT_EQ(n.wrongEye, 0);
      EXPECT_EQ(n.reportedAbsent, 0);
      for (auto q : {AccuracyTable::kPupilX, AccuracyTable::kPupilY, AccuracyTable::kGlintX,
                     AccuracyTable::kGlintY}) {
        EXPECT_LE(t.errors(side, q).MaxAbs(), 1.0) << "quantity " << q;
      }
    }
    if (::testing::Test::HasFailure()) t.Print(stdout);
  }
}

TEST(ImageProcAccuracyTest, PartlyHiddenEyesAreFoundNearTheTruthOrNotAtAll) {
  // Blinks of 120 to 250 ms and one closure of 900 ms: the lids cover part of the pupil while
  // they move. The truth is the centre of the whole pupil, hidden part included, so a found
  // pupil may lie up to its hidden share of the radius away (3 pixels allowed).
  EyesimRun run(
      "fixate 50% 50% 5000\nblink 500 150\nblink 1500 250\nblink 2500 120\nblink 3300 900\n", 1280,
      960);
  run.Step(0.0, false);
  run.Run(10.0, 4600.0, 10.0);
  const AccuracyTable& t = run.table();
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side == 0 ? "left eye" : "right eye");
    const AccuracyTable::SideCounts& n = t.counts(side);
    EXPECT_GT(n.partlyHidden, 10);
    EXPECT_GT(n.absent, 50);
    EXPECT_EQ(n.reportedAbsent, 0);
    EXPECT_EQ(n.wrongEye, 0);
    EXPECT_LE(t.partlyHiddenPupilErrors(side).MaxAbs(), 3.0);
    EXPECT_GE(n.foundVisible, 0.99 * n.visible);
    EXPECT_LE(t.errors(side, AccuracyTable::kPupilY).MaxAbs(), 1.0);
  }
  if (::testing::Test::HasFailure()) t.Print(stdout);
}

TEST(ImageProcAccuracyTest, EyesLeavingTheFrameAreNotReportedAndTheOtherKeepsItsSide) {
  // The head moves 120 mm to the side (one eye leaves the frame), comes back, and then comes
  // 60 mm closer to the camera.
  EyesimRun run(
      "fixate 50% 50% 8000\nmove 1000 120 0 0 1000\nmove 4000 0 0 0 1000\n"
      "move 6000 0 0 60 800\nmove 7000 0 0 0 800\n",
      1280, 960);
  run.Step(0.0, false);
  run.Run(kFramePeriodMs, 8000.0, kFramePeriodMs);
  const AccuracyTable& t = run.table();
  int absent = 0;
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side == 0 ? "left eye" : "right eye");
    const AccuracyTable::SideCounts& n = t.counts(side);
    absent += n.absent;
    EXPECT_EQ(n.reportedAbsent, 0);
    EXPECT_EQ(n.wrongEye, 0);
    EXPECT_GE(n.foundVisible, 0.9 * n.visible);
    EXPECT_LE(t.errors(side, AccuracyTable::kPupilX).MaxAbs(), 1.0);
    EXPECT_LE(t.errors(side, AccuracyTable::kPupilY).MaxAbs(), 1.0);
  }
  EXPECT_GT(absent, 20);
  // Back in place, both eyes are tracked again.
  EXPECT_EQ(run.processor().channel(0).track.state, kEyeFound);
  EXPECT_EQ(run.processor().channel(1).track.state, kEyeFound);
  if (::testing::Test::HasFailure()) t.Print(stdout);
}

}  // namespace
}  // namespace vistrel
