// The image processor's frame: the whole-image search and the channels' hand-over, sides, the
// rule for two channels on one eye, what reaches the calibration engine, the per-eye variants,
// found rates, focus and distance, odd image sizes, images that change size, the device
// library's own results and the frame's time budget.
#include <gtest/gtest.h>
#include <sondrel2/SondrelFrameData.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "CImageProc.h"
#include "EyesimRun.h"
#include "ImageScales.h"

namespace vistrel {
namespace {

using test::EyesimRun;

constexpr double kPeriodMs = 20.0;

const EyeChannel& ChannelOfSide(const CImageProc& p, int side) {
  return p.channel(0).track.side == side ? p.channel(0) : p.channel(1);
}

TEST(ImageProcTest, TheWholeImageSearchRefindsEyesLostDuringALongClosure) {
  // Eyes closed from 300 ms to 3300 ms: after 2 s without them both channels are lost.
  EyesimRun run("fixate 50% 50% 6000\nblink 300 3000\n", 1280, 960);
  run.Run(0.0, 300.0, kPeriodMs);
  EXPECT_EQ(run.processor().trackingState(), kTrackingFound);
  run.Run(300.0, 2600.0, kPeriodMs);
  EXPECT_EQ(run.processor().channel(0).track.state, kEyeLost);
  EXPECT_EQ(run.processor().channel(1).track.state, kEyeLost);
  EXPECT_EQ(run.processor().trackingState(), kTrackingLost);
  // Lost: every frame runs the whole-image search, which finds nothing in closed eyes.
  run.Run(2600.0, 3100.0, kPeriodMs);
  EXPECT_EQ(run.processor().trackingState(), kTrackingLost);
  // Open again: both eyes are found within two frames of the pupils showing whole.
  int visibleAt = -1;
  int foundAt = -1;
  for (int i = 0; i < 40 && foundAt < 0; ++i) {
    const FrameTruthRecord& t = run.Step(3100.0 + i * kPeriodMs);
    if (visibleAt < 0 && t.imageLeft.open && t.imageLeft.pupilVisible > 0.99 &&
        t.imageRight.pupilVisible > 0.99) {
      visibleAt = i;
    }
    if (run.processor().channel(0).track.state == kEyeFound &&
        run.processor().channel(1).track.state == kEyeFound) {
      foundAt = i;
    }
  }
  ASSERT_GE(visibleAt, 0);
  ASSERT_GE(foundAt, 0);
  EXPECT_LE(foundAt, visibleAt + 2);
  EXPECT_EQ(run.table().counts(0).reportedAbsent, 0);
  EXPECT_EQ(run.table().counts(1).reportedAbsent, 0);
}

// After both eyes were lost (a long closure, the head turned out of the frame), the first frame
// that finds an eye finds its partner too when both pupils are wholly in view, each within
// 1.5 pixels of eyesim's truth on its own side (the tracked frames' bound is 1 pixel; the first
// frame's pupil threshold comes from the search's histogram, not yet adapted).
TEST(ImageProcTest, TheFirstFrameAfterALossFindsBothEyesInView) {
  const struct {
    const char* name;
    const char* scenario;
    int widthPix, heightPix;
    double lostByMs;  // both channels are lost by then
    double endMs;
  } cases[] = {
      {"closure, 640 x 480", "fixate 40% 60% 6000\nblink 300 3000\n", 640, 480, 2600, 4500},
      {"closure, 1280 x 1024", "noise 3\nfixate 50% 50% 6000\nblink 300 3000\n", 1280, 1024, 2600,
       4500},
      {"closure, 2048 x 1536", "fixate 70% 30% 6000\nblink 300 3000\n", 2048, 1536, 2600, 4500},
      // The head comes back within a frame, so both eyes come into view together.
      {"head out of the frame and back",
       "fixate 50% 50% 8000\nmove 500 120 0 0 500\n"
       "move 3500 0 0 0 10\n",
       1280, 960, 3400, 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EyesimRun run(c.scenario, c.widthPix, c.heightPix);
    run.Run(0.0, c.lostByMs, kPeriodMs, false);
    ASSERT_EQ(run.processor().channel(0).track.state, kEyeLost);
    ASSERT_EQ(run.processor().channel(1).track.state, kEyeLost);
    bool found = false;
    for (double t = c.lostByMs; t < c.endMs && !found; t += kPeriodMs) {
      const FrameTruthRecord& truth = run.Step(t, false);
      const CImageProc& p = run.processor();
      found = p.channel(0).track.state == kEyeFound || p.channel(1).track.state == kEyeFound;
      if (!found) continue;
      const bool bothInView = truth.imageLeft.pupilInFrame && truth.imageRight.pupilInFrame &&
                              truth.imageLeft.pupilVisible > 0.99 &&
                              truth.imageRight.pupilVisible > 0.99;
      ASSERT_TRUE(bothInView) << "an eye was found at " << t << " ms with a pupil not in view";
      for (int side = 0; side < 2; ++side) {
        const EyeChannel& channel = ChannelOfSide(p, side);
        ASSERT_EQ(channel.track.state, kEyeFound) << "side " << side << " at " << t << " ms";
        EXPECT_NEAR(channel.track.pupil.xPix, truth.side(side).pupilXPix, 1.5) << "side " << side;
        EXPECT_NEAR(channel.track.pupil.yPix, truth.side(side).pupilYPix, 1.5) << "side " << side;
      }
    }
    EXPECT_TRUE(found) << "no eye was found again";
  }
}

TEST(ImageProcTest, SidesFollowThePupilsOnceBothEyesAreTracked) {
  EyesimRun run("fixate 50% 50% 3000\n", 1280, 960);
  run.Step(0.0);
  for (int i = 1; i < 20; ++i) {
    const FrameTruthRecord& t = run.Step(i * kPeriodMs);
    // Side 0 is the user's left eye, on the image's right.
    ASSERT_EQ(ChannelOfSide(run.processor(), kLeftEye).track.state, kEyeFound);
    ASSERT_EQ(ChannelOfSide(run.processor(), kRightEye).track.state, kEyeFound);
    EXPECT_NEAR(ChannelOfSide(run.processor(), kLeftEye).track.pupil.xPix, t.imageRight.pupilXPix,
                1.0);
    EXPECT_NEAR(ChannelOfSide(run.processor(), kRightEye).track.pupil.xPix, t.imageLeft.pupilXPix,
                1.0);
  }
  EXPECT_NEAR(run.processor().interPupilDistancePix(),
              run.lastTruth().imageRight.pupilXPix - run.lastTruth().imageLeft.pupilXPix, 1.0);
}

TEST(ImageProcTest, TwoChannelsOnOneEyeKeepTheOneThatWasTracking) {
  struct Case {
    const char* name;
    EyeState firstState;
    EyeState secondState;
    EyeState firstAfter;
    EyeState secondAfter;
  };
  const Case cases[] = {
      {"first was found", kEyeFound, kEyeFound, kEyeFound, kEyeLost},
      {"only the second was found", kEyeSearching, kEyeFound, kEyeLost, kEyeFound},
      {"neither was found", kEyeSearching, kEyeSearching, kEyeLost, kEyeLost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EyesimRun run("fixate 50% 50% 3000\n", 1280, 960);
    run.Run(0.0, 200.0, kPeriodMs);
    CImageProc& p = run.processor();
    ASSERT_EQ(p.trackingState(), kTrackingFound);
    // The second channel is put onto the first channel's eye.
    p.channel(1).track.pupil = p.channel(0).track.pupil;
    p.channel(0).track.state = c.firstState;
    p.channel(1).track.state = c.secondState;
    run.Step(200.0);
    EXPECT_EQ(p.channel(0).track.state, c.firstAfter);
    EXPECT_EQ(p.channel(1).track.state, c.secondAfter);
    EXPECT_FALSE(p.channel(0).track.sideEstablished && p.channel(1).track.sideEstablished);
    // The lost channel finds the other eye again.
    run.Run(220.0, 400.0, kPeriodMs);
    EXPECT_EQ(p.channel(0).track.state, kEyeFound);
    EXPECT_EQ(p.channel(1).track.state, kEyeFound);
    EXPECT_GT(std::fabs(p.channel(0).track.pupil.xPix - p.channel(1).track.pupil.xPix), 300.0);
  }
}

TEST(ImageProcTest, OnlyFiniteVectorsOfEyesWithASideReachTheCalibrationEngine) {
  EyesimRun run("fixate 20% 80% 1000\nblink 400 200\n", 1280, 960);
  run.Run(0.0, 1000.0, kPeriodMs);
  const auto& samples = run.calibration().samples;
  ASSERT_GT(samples.size(), 90u);  // one call per processed channel
  int valid = 0;
  for (const CalibrationImageData& s : samples) {
    for (const CalibrationEyeSample& e : {s.left, s.right}) {
      if (!e.valid) continue;
      ++valid;
      EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y));
      EXPECT_LT(std::fabs(e.x), 2.0);
      EXPECT_LT(std::fabs(e.y), 2.0);
    }
  }
  EXPECT_GT(valid, 60);
  // The last vector is (pupil - glint midpoint) / glint distance, with the side's mapping.
  const EyeChannel& left = ChannelOfSide(run.processor(), kLeftEye);
  const double d = left.result.glint2.xPix - left.result.glint1.xPix;
  EXPECT_DOUBLE_EQ(
      left.result.eyeVectorX,
      (left.track.pupil.xPix - (left.result.glint1.xPix + left.result.glint2.xPix) / 2) / d);
  EXPECT_DOUBLE_EQ(
      left.result.eyeVectorY,
      (left.track.pupil.yPix - (left.result.glint1.yPix + left.result.glint2.yPix) / 2) / d);
  EXPECT_EQ(run.processor().leftGazeXPix(), 1);  // InterpolateLeft of the recording link
  EXPECT_EQ(run.processor().rightGazeXPix(), 2);
}

TEST(ImageProcTest, TheRefinedVariantAndTheFixedThresholdTrackAsWell) {
  struct Case {
    const char* name;
    bool refined;
    bool fixedThreshold;
  };
  const Case cases[] = {{"refined threshold search", true, false},
                        {"fixed threshold of 50", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EyesimRun run("fixate 50% 50% 500\nfixate 90% 10% 1000\n", 1280, 960);
    ImageProcOptions o;
    o.doAdditionalProcessing = c.refined;
    run.processor().SetOptions(o);
    run.processor().channel(0).settings.fixedThresholdFlag = c.fixedThreshold;
    run.processor().channel(1).settings.fixedThresholdFlag = c.fixedThreshold;
    run.Step(0.0, false);
    run.Run(kPeriodMs, 1500.0, kPeriodMs);
    for (int side = 0; side < 2; ++side) {
      const AccuracyTable::SideCounts& n = run.table().counts(side);
      EXPECT_GE(n.foundVisible, 0.97 * n.visible);
      EXPECT_LE(run.table().errors(side, AccuracyTable::kPupilX).MaxAbs(), 1.0);
      EXPECT_LE(run.table().errors(side, AccuracyTable::kPupilY).MaxAbs(), 1.0);
    }
  }
}

TEST(ImageProcTest, FoundRatesFocusAndDistanceFollowTheEyes) {
  // Still, then 60 mm further from the camera (glints closer together, image less sharp), then
  // back.
  EyesimRun run("fixate 50% 50% 9000\nmove 3000 0 0 60 500\nmove 6000 0 0 0 500\n", 1280, 960);
  run.Run(0.0, 3000.0, kPeriodMs);
  CImageProc& p = run.processor();
  EXPECT_NEAR(p.leftFoundRate(), 1.0, 0.01);
  EXPECT_NEAR(p.rightFoundRate(), 1.0, 0.01);
  EXPECT_GT(p.focusValue(), 5.0);
  const double sharp = p.focusValue();
  EXPECT_NEAR(p.distanceValue(), 0.0, 10.0);
  run.Run(3000.0, 5500.0, kPeriodMs);
  EXPECT_LT(p.focusValue(), sharp);
  EXPECT_GT(p.distanceValue(), 20.0);  // further: -20 for every pixel the glints came closer
  run.Run(5500.0, 8500.0, kPeriodMs);
  EXPECT_NEAR(p.distanceValue(), 0.0, 10.0);
  // Eyes closed: the rates fall, and the current frame never counts.
  EyesimRun closed("fixate 50% 50% 9000\nblink 1000 4000\n", 1280, 960);
  closed.Run(0.0, 1000.0, kPeriodMs);
  closed.Run(1000.0, 4000.0, kPeriodMs);
  EXPECT_EQ(closed.processor().leftFoundRate(), 0.0);
  EXPECT_EQ(closed.processor().distanceValue(), DistanceEstimator::kAbsent);
}

TEST(ImageProcTest, EveryImageSizeIsProcessedWithTablesMadeForIt) {
  // One processor is given eyesim's frames, then odd sizes (bright and dark pixels in stripes),
  // then eyesim's frames again; the field of view keeps 7.76 pixels a millimetre.
  EyesimRun run("fixate 50% 50% 3000\n", 1280, 960);
  run.Run(0.0, 100.0, kPeriodMs);
  CImageProc& p = run.processor();
  ASSERT_EQ(p.trackingState(), kTrackingFound);
  struct Size {
    int width;
    int height;
  };
  const Size sizes[] = {{640, 480}, {3, 3}, {1, 1000}, {2000, 1}, {7, 7}, {1280, 1024}, {6, 700}};
  StillFrameCamera camera;
  test::RecordingCalibrationLink calibration;
  ManualProcessClock clock(50'000.0);
  CImageProc q(clock, camera, calibration);
  ASSERT_TRUE(q.Init(1280, 960));
  for (const Size& s : sizes) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
    std::vector<std::uint8_t> pixels(std::size_t(s.width) * s.height, 255);
    for (std::size_t i = 0; i < pixels.size(); i += 3) pixels[i] = 10;
    q.SetFieldOfView(s.width / 7.76, s.height / 7.76);
    for (int i = 0; i < 3; ++i) {
      clock.AdvanceMs(20.0);
      camera.SetFrame(PackedImage(pixels.data(), s.width, s.height), clock.NowMs());
      q.ProcessFrame();
    }
    EXPECT_EQ(q.scales().widthPix, s.width);
    EXPECT_EQ(q.scales().heightPix, s.height);
    EXPECT_EQ(q.channel(0).pupilFinder.rowGeometry().lineLength, s.width);
    EXPECT_EQ(q.channel(0).pupilFinder.columnGeometry().lineLength, s.height);
    EXPECT_EQ(q.channel(1).glintFinder.coarseGeometry().lineLength, s.width);
    EXPECT_NE(q.trackingState(), kTrackingFound);
  }
  // Back to a camera frame: the tables follow again and the eyes are found.
  q.SetFieldOfView(run.camera().fieldOfViewXMm(), run.camera().fieldOfViewYMm());
  for (int i = 0; i < 3; ++i) {
    run.Step(100.0 + i * kPeriodMs);
    clock.AdvanceMs(20.0);
    camera.SetFrame(PackedImage(run.pixels().data(), 1280, 960), clock.NowMs());
    q.ProcessFrame();
  }
  EXPECT_EQ(q.channel(0).track.state, kEyeFound);
  EXPECT_EQ(q.channel(1).track.state, kEyeFound);
}

// One camera of a run whose image changes size: a sensor, read out binned or not.
struct RunCamera {
  int sensorWidthPix;
  int sensorHeightPix;
  int binning;
};

// Processes kFramesPerSize frames from each camera in turn; the first frame of each size must
// find both eyes within 1.5 pixels of the truth (the whole-image search's threshold, as after a
// loss), and every later frame within a pixel.
void ExpectEyesFoundFromTheFirstFrameOfEachSize(const std::vector<RunCamera>& cameras) {
  constexpr int kFramesPerSize = 15;
  EyesimRun run("fixate 50% 50% 3000\nmove 0 6 -3 10 3000\n", cameras[0].sensorWidthPix,
                cameras[0].sensorHeightPix);
  double t = 0.0;
  for (const RunCamera& camera : cameras) {
    run.SwitchCamera(camera.sensorWidthPix, camera.sensorHeightPix, camera.binning);
    SCOPED_TRACE(std::to_string(run.frameWidthPix()) + " x " +
                 std::to_string(run.frameHeightPix()) + " from " + std::to_string(t) + " ms");
    const FrameTruthRecord& truth = run.Step(t, false);
    const CImageProc& p = run.processor();
    ASSERT_EQ(p.scales().widthPix, run.frameWidthPix());
    for (int side = 0; side < 2; ++side) {
      ASSERT_GT(truth.side(side).pupilVisible, 0.99) << "side " << side;
      const EyeChannel& channel = ChannelOfSide(p, side);
      ASSERT_EQ(channel.track.state, kEyeFound) << "side " << side;
      EXPECT_NEAR(channel.track.pupil.xPix, truth.side(side).pupilXPix, 1.5) << "side " << side;
      EXPECT_NEAR(channel.track.pupil.yPix, truth.side(side).pupilYPix, 1.5) << "side " << side;
    }
    for (int i = 1; i < kFramesPerSize; ++i) run.Step(t + i * kPeriodMs);
    t += kFramesPerSize * kPeriodMs;
  }
  const AccuracyTable& table = run.table();
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side == 0 ? "left eye" : "right eye");
    const AccuracyTable::SideCounts& n = table.counts(side);
    EXPECT_EQ(n.visible, static_cast<int>(cameras.size()) * (kFramesPerSize - 1));
    EXPECT_EQ(n.foundVisible, n.visible);
    EXPECT_EQ(n.wrongEye, 0);
    for (auto q : {AccuracyTable::kPupilX, AccuracyTable::kPupilY, AccuracyTable::kGlintX,
                   AccuracyTable::kGlintY}) {
      EXPECT_LE(table.errors(side, q).MaxAbs(), 1.0) << "quantity " << q;
    }
  }
  if (::testing::Test::HasFailure()) table.Print(stdout);
}

// A camera whose image changes size while frames are processed (another sensor, another
// binning) shows the eyes elsewhere and at another scale: the eyes are found from the first
// frame of each size on, where eyesim puts them.
TEST(ImageProcTest, EyesAreFoundFromTheFirstFrameOfEachImageSize) {
  const struct {
    const char* name;
    std::vector<RunCamera> cameras;
  } cases[] = {
      {"another sensor, same density", {{640, 480, 1}, {1280, 960, 1}, {640, 480, 1}}},
      {"another binning, same field of view", {{1280, 960, 1}, {1280, 960, 2}, {1280, 960, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectEyesFoundFromTheFirstFrameOfEachSize(c.cameras);
  }
}

TEST(ImageProcTest, FrameAndWindowCopiesStayInsideTheirBuffers) {
  EyesimRun run("fixate 50% 50% 3000\n", 640, 480);
  run.Step(0.0);
  std::vector<std::uint8_t> copy(640 * 480, 0);
  EXPECT_FALSE(run.processor().CopyFrameImage(copy.data(), copy.size() - 1));
  ASSERT_TRUE(run.processor().CopyFrameImage(copy.data(), copy.size()));
  EXPECT_EQ(copy, run.pixels());

  // A 3 x 2 window placed at the frame's corner, mirrored both ways: what falls outside the
  // 4 x 3 frame is left out.
  const std::uint8_t window[] = {1, 2, 3, 4, 5, 6};
  std::vector<std::uint8_t> frame(4 * 3, 0);
  CImageProc::CopyWindowIntoFrame(frame.data(), 4, 3, 2, 2, window, 3, 3, 2, true, true, true);
  const std::vector<std::uint8_t> expected = {0, 0, 0, 0,  //
                                              0, 0, 0, 0,  //
                                              0, 0, 6, 5};
  EXPECT_EQ(frame, expected);
  std::vector<std::uint8_t> plain(4 * 3, 0);
  CImageProc::CopyWindowIntoFrame(plain.data(), 4, 3, 1, 0, window, 3, 3, 2, false, false, false);
  const std::vector<std::uint8_t> expectedPlain = {0, 1, 2, 3,  //
                                                   0, 4, 5, 6,  //
                                                   0, 0, 0, 0};
  EXPECT_EQ(plain, expectedPlain);
}

TEST(ImageProcTest, RandomImagesOfAnySizeAndDensityStayInsideTheirArrays) {
  // Frames of random size, content and pixel density: dark blobs, glint-bright dots and
  // noise. Nothing here is an eye; the sanitizer build checks that no scan, walk or histogram
  // leaves its image or its arrays, and the eye vectors sent stay finite.
  std::mt19937 random(20240611);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  test::RecordingCalibrationLink calibration;
  ManualProcessClock clock(50'000.0);
  StillFrameCamera camera;
  CImageProc p(clock, camera, calibration);
  p.SetFatalHandler([](const ImageProcError&) {});
  ASSERT_TRUE(p.Init(64, 48));
  for (int frame = 0; frame < 150; ++frame) {
    const int width = uniform(1, 320);
    const int height = uniform(1, 240);
    const double density = std::uniform_real_distribution<double>(0.6, 16.0)(random);
    std::vector<std::uint8_t> pixels(std::size_t(width) * height);
    const int background = uniform(0, 255);
    for (auto& px : pixels)
      px = static_cast<std::uint8_t>(std::clamp(background + uniform(-20, 20), 0, 255));
    for (int blob = uniform(0, 6); blob > 0; --blob) {
      const int cx = uniform(0, width - 1);
      const int cy = uniform(0, height - 1);
      const int r = uniform(1, 40);
      const auto v = static_cast<std::uint8_t>(uniform(0, 1) ? uniform(0, 40) : uniform(230, 255));
      for (int y = std::max(cy - r, 0); y <= std::min(cy + r, height - 1); ++y) {
        for (int x = std::max(cx - r, 0); x <= std::min(cx + r, width - 1); ++x) {
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
            pixels[std::size_t(y) * width + x] = v;
        }
      }
    }
    p.SetFieldOfView(width / density, height / density);
    clock.AdvanceMs(uniform(1, 400));
    camera.SetFrame(PackedImage(pixels.data(), width, height), clock.NowMs());
    p.ProcessFrame();
  }
  for (const CalibrationImageData& s : calibration.samples) {
    EXPECT_TRUE(!s.left.valid || (std::isfinite(s.left.x) && std::isfinite(s.left.y)));
    EXPECT_TRUE(!s.right.valid || (std::isfinite(s.right.x) && std::isfinite(s.right.y)));
  }
  EXPECT_TRUE(std::isfinite(p.distanceValue()));
  EXPECT_TRUE(std::isfinite(p.focusValue()));
}

TEST(ImageProcTest, ATableThatCannotBeBuiltEndsTheTrackerThroughTheFatalHandler) {
  ManualProcessClock clock(50'000.0);
  StillFrameCamera camera;
  NullCalibrationLink calibration;
  CImageProc p(clock, camera, calibration);
  int exitCode = 0;
  p.SetFatalHandler([&](const ImageProcError& e) { exitCode = e.exitCode; });
  PupilParameters pupil;
  pupil.radiusStepMm = 0.03;
  p.SetFinderParameters(pupil, GlintParameters{});
  EXPECT_FALSE(p.Init(640, 480));
  EXPECT_EQ(exitCode, 8);
  // A field of view that makes the density smaller than 0.5 pixels a millimetre.
  p.SetFinderParameters(PupilParameters{}, GlintParameters{});
  p.SetFieldOfView(2000.0, 1500.0);
  EXPECT_FALSE(p.Init(640, 480));
  EXPECT_EQ(exitCode, 10);
  std::vector<std::uint8_t> pixels(640 * 480, 100);
  camera.SetFrame(PackedImage(pixels.data(), 640, 480), 50'020.0);
  p.ProcessFrame();  // does nothing after the error
  EXPECT_EQ(p.trackingState(), kTrackingLost);
}

// A field of view no camera has (below a millimetre, none at all, not a number) would make a
// millimetre span up to millions of pixels and every length in pixels overflow: it counts as the
// configuration's default of 1 mm.
TEST(ImageProcTest, AFieldOfViewBelowAMillimetreCountsAsTheDefault) {
  const double kCases[] = {1e-6, 1e-300, 0.5, 0.0, -3.0, std::nan("")};
  for (const double fov : kCases) {
    const ImageScales scales = ImageScales::FromFieldOfView(640, 480, fov, fov);
    EXPECT_DOUBLE_EQ(scales.densityXPixPerMm, 640.0) << fov;
    EXPECT_DOUBLE_EQ(scales.densityYPixPerMm, 480.0) << fov;
  }
  const ImageScales usable = ImageScales::FromFieldOfView(640, 480, 82.5, 61.875);
  EXPECT_NEAR(usable.densityXPixPerMm, 7.7576, 1e-4);
}

// A clock whose every reading is 30 ms later: each check of the frame's budget finds it spent.
class SlowClock final : public ProcessClock {
 public:
  double NowMs() override { return now_ += 30.0; }
  void SleepMs(int ms) override {
    now_ += ms;
    ++sleeps;
  }
  int sleeps = 0;

 private:
  double now_ = 50'000.0;
};

TEST(ImageProcTest, AFrameThatRunsPastItsBudgetPausesAndCountsThePauses) {
  EyesimRun source("fixate 50% 50% 3000\n", 640, 480);
  source.Step(0.0);
  SlowClock clock;
  StillFrameCamera camera;
  NullCalibrationLink calibration;
  CImageProc p(clock, camera, calibration);
  p.SetFieldOfView(source.camera().fieldOfViewXMm(), source.camera().fieldOfViewYMm());
  ASSERT_TRUE(p.Init(640, 480));
  camera.SetFrame(PackedImage(source.pixels().data(), 640, 480), 50'000.0);
  p.ProcessFrame();
  EXPECT_GT(p.throttlePauses(), 0);
  EXPECT_EQ(clock.sleeps, p.throttlePauses());
  EXPECT_EQ(p.channel(0).track.state, kEyeFound);  // paused, not abandoned
}

// --- The device library's own results ---

class DeviceCamera final : public CameraLink {
 public:
  DeviceKind Kind() const override { return kDeviceLibrary; }
  bool WindowCapable() const override { return false; }
  bool DeviceProcesses() const override { return true; }
  ImageView Frame() const override { return {}; }
  double FrameTimeMs() const override { return record.timestampMs; }
  TrackingWindowState& TrackingWindow() override { return window; }
  bool SetCameraRate() override { return true; }
  bool MoveTrackingWindow() override { return true; }
  bool GetNewImage() override { return true; }
  const SondrelFrameData* DeviceFrame() const override { return &record; }

  SondrelFrameData record{};
  TrackingWindowState window;
};

class GazeOutputs final : public FrameOutputs {
 public:
  void BuildFrameResult(const CImageProc&) override { ++results; }
  void UpdateEyeOutputs(const CImageProc&) override { ++eyeOutputs; }
  void DeviceGaze(const CImageProc&, int x, int y, bool toRing) override {
    gazeX = x;
    gazeY = y;
    ring = toRing;
  }
  int results = 0;
  int eyeOutputs = 0;
  int gazeX = -1;
  int gazeY = -1;
  bool ring = false;
};

void SetEye(SondrelEyeData& e, float px, float py, float g1x, float g2x, float gy) {
  e.found = 1;
  e.pupilDiameterPix = 30.0f;
  e.pupilXPix = px;
  e.pupilYPix = py;
  e.glint1XPix = g1x;
  e.glint1YPix = gy;
  e.glint2XPix = g2x;
  e.glint2YPix = gy;
  e.gazeXPercent = 25.0f;
  e.gazeYPercent = 50.0f;
}

TEST(ImageProcTest, WithTheDeviceLibraryTheDevicesResultsAreCopiedNotSearched) {
  ManualProcessClock clock(50'000.0);
  DeviceCamera camera;
  test::RecordingCalibrationLink calibration;
  GazeOutputs outputs;
  CImageProc p(clock, camera, calibration);
  p.SetFrameOutputs(&outputs);
  p.SetFieldOfView(82.5, 61.875);
  ASSERT_TRUE(p.Init(640, 480));
  std::vector<std::uint8_t> pixels(800 * 600, 0);
  SondrelFrameData& r = camera.record;
  r.pixels = pixels.data();
  r.widthPix = 800;
  r.heightPix = 600;
  r.timestampMs = 50'010.0;
  SetEye(r.leftEye, 512.0f, 290.0f, 500.0f, 520.0f, 300.0f);
  SetEye(r.rightEye, 212.0f, 290.0f, 210.0f, 210.0f, 300.0f);  // glints in one column
  r.gazeValid = 1;
  r.gazeXPercent = 50.0f;
  r.gazeYPercent = 25.0f;
  r.focus = 42.0f;
  r.distanceCm = 57.0f;
  r.eyeDistancePix = 300.0;
  p.ProcessFrame();

  EXPECT_EQ(p.scales().widthPix, 800);  // the device's image size was adopted
  EXPECT_EQ(p.trackingState(), kTrackingFound);
  EXPECT_EQ(p.focusValue(), 42.0);
  EXPECT_EQ(p.distanceValue(), 57.0);
  EXPECT_EQ(p.deviceEyeDistancePix(), 300.0);
  const EyeChannel& left = p.channel(0);
  EXPECT_EQ(left.track.side, kLeftEye);
  EXPECT_EQ(left.track.state, kEyeFound);
  EXPECT_EQ(left.track.gazeXPix, 320);  // 25 % of 1280
  EXPECT_EQ(left.track.gazeYPix, 512);
  EXPECT_EQ(left.track.pupil.radiusMm, 15.0);
  EXPECT_EQ(outputs.gazeX, 640);
  EXPECT_EQ(outputs.gazeY, 256);
  EXPECT_TRUE(outputs.ring);
  EXPECT_EQ(outputs.results, 1);
  EXPECT_EQ(outputs.eyeOutputs, 0);  // not on the device path
  ASSERT_EQ(calibration.samples.size(), 1u);
  const CalibrationImageData& s = calibration.samples[0];
  EXPECT_TRUE(s.left.valid);
  EXPECT_DOUBLE_EQ(s.left.x, (512.0 - 510.0) / 20.0);
  EXPECT_DOUBLE_EQ(s.left.y, (290.0 - 300.0) / 20.0);
  // A glint distance of 0 gives no vector instead of an infinite one.
  EXPECT_FALSE(s.right.valid);
  EXPECT_TRUE(std::isfinite(s.right.x) && std::isfinite(s.right.y));
  EXPECT_EQ(p.foundRings().leftFoundCount(), 1);
  EXPECT_EQ(p.foundRings().rightFoundCount(), 1);

  // Without a valid gaze point the device's gaze is not used.
  r.gazeValid = 0;
  r.leftEye.found = 0;
  outputs.gazeX = -1;
  p.ProcessFrame();
  EXPECT_EQ(p.trackingState(), kTrackingLost);
  EXPECT_EQ(p.channel(0).track.state, kEyeLost);
  EXPECT_EQ(outputs.gazeX, -1);
}

}  // namespace
}  // namespace vistrel
