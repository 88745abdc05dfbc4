// Pins everything the two eye channels leave behind after each eyesim frame (records, sides,
// thresholds, pair table, eye vectors, gaze points and what reached the calibration engine) as
// one digest per scenario, bit for bit. A change that moves any number of the per-eye
// processing, however slightly, shows here before it shows as an accuracy loss. Also which
// side's last-found time a found eye sets, which decides the other channel's retries.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>

#include "CImageProc.h"
#include "EyeChannel.h"
#include "EyesimRun.h"
#include "ProcessingThrottle.h"

namespace vistrel {
namespace {

using test::EyesimRun;

// FNV-1a over the values' bit patterns.
class Digest {
 public:
  void Add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      hash_ ^= (v >> (8 * i)) & 0xffu;
      hash_ *= 0x100000001b3ull;
    }
  }
  void Add(double v) { Add(std::bit_cast<std::uint64_t>(v)); }
  void Add(std::int32_t v) { Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }
  void Add(bool v) { Add(static_cast<std::uint64_t>(v)); }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

void AddRecord(Digest& d, const FeatureRecord& r) {
  d.Add(r.coarseRunCount);
  d.Add(r.fineRunCount);
  d.Add(r.xPix);
  d.Add(r.yPix);
  d.Add(r.score);
  d.Add(r.radiusIndex);
  d.Add(r.velocityXPixPerMs);
  d.Add(r.velocityYPixPerMs);
  d.Add(r.previousFrameTimeMs);
  d.Add(r.predictedDxPix);
  d.Add(r.predictedDyPix);
  d.Add(r.radiusMm);
}

void AddCandidate(Digest& d, const PupilCandidate& c) {
  d.Add(c.xPix);
  d.Add(c.yPix);
  d.Add(c.rowFitYPix);
  d.Add(c.columnFitXPix);
  d.Add(c.radiusIndex);
  d.Add(c.radiusMm);
  d.Add(c.chordCount);
  d.Add(c.coverage);
  d.Add(c.largestGap);
  d.Add(c.score);
}

void AddSample(Digest& d, const CalibrationEyeSample& s) {
  d.Add(s.x);
  d.Add(s.y);
  d.Add(s.valid);
}

void AddChannel(Digest& d, const EyeChannel& c) {
  const EyeTrack& t = c.track;
  const EyeFrameResult& r = c.result;
  d.Add(t.state);
  d.Add(t.side);
  d.Add(r.sideCandidate);
  d.Add(t.sideEstablished);
  d.Add(r.pairingDecided);
  d.Add(r.target.mode);
  d.Add(r.target.centreXPix);
  d.Add(r.target.centreYPix);
  AddRecord(d, t.pupil);
  AddRecord(d, r.glint1);
  AddRecord(d, r.glint2);
  AddRecord(d, t.previousPupil);
  d.Add(r.glintMidXPix);
  d.Add(r.glintMidYPix);
  d.Add(r.glintDistancePix);
  d.Add(t.rotationIndex);
  d.Add(c.pupilThreshold());
  d.Add(t.gazeXPix);
  d.Add(t.gazeYPix);
  d.Add(t.previousGazeXPix);
  d.Add(t.previousGazeYPix);
  d.Add(t.lastFoundMs);
  d.Add(r.pairs.count);
  d.Add(r.pairs.taken);
  for (int i = 0; i < r.pairs.count; ++i) {
    const EyePairEntry& e = r.pairs.entries[i];
    AddCandidate(d, e.candidate);
    AddRecord(d, e.pupil);
    AddRecord(d, e.glint1);
    AddRecord(d, e.glint2);
  }
  AddCandidate(d, r.candidate);
  d.Add(r.eyeVectorX);
  d.Add(r.eyeVectorY);
  AddSample(d, r.calibrationData.left);
  AddSample(d, r.calibrationData.right);
  d.Add(t.radiusMeasurements);
}

struct PinnedCase {
  const char* name;
  const char* scenario;
  int widthPix;
  int heightPix;
  double lengthMs;
  double periodMs;
  bool refined;
  bool fixedThreshold;
  std::uint64_t digest;
};

TEST(EyeChannelOutputsTest, ChannelOutputsOnEyesimFramesStayBitForBit) {
  // Each case drives a different route through the channel: tracking and saccades, the refined
  // threshold search, the fixed threshold, a long closure (lost, rotation, whole-image search),
  // one eye leaving the frame (the other side's retry) and a small camera.
  const PinnedCase cases[] = {
      {"corner tour", "fixate 50% 50% 300\nfixate 10% 10% 300\nfixate 90% 90% 300\nblink 700 150\n",
       1280, 960, 1200.0, 20.0, false, false, 0x483e6ea480bf7d6f},
      {"refined threshold search", "noise 4\nfixate 50% 50% 400\nfixate 90% 10% 400\n", 1280, 960,
       800.0, 20.0, true, false, 0x9b4c0535aaab4865},
      {"fixed threshold", "fixate 30% 70% 600\n", 1280, 960, 600.0, 20.0, false, true,
       0x8b6e755f64d5407f},
      {"long closure", "fixate 50% 50% 4000\nblink 200 2600\n", 1280, 960, 3200.0, 40.0, false,
       false, 0xe50b79036b0280d3},
      {"eye leaves the frame", "fixate 50% 50% 3000\nmove 300 120 0 0 600\nmove 1800 0 0 0 600\n",
       1280, 960, 3000.0, 30.0, false, false, 0x646839b05e89e5f9},
      {"small camera with blur", "blur 1.5\npupil 1.5 5\nfixate 80% 20% 600\n", 640, 480, 600.0,
       20.0, false, false, 0xc52b303ee72864f8},
  };
  for (const PinnedCase& c : cases) {
    SCOPED_TRACE(c.name);
    EyesimRun run(c.scenario, c.widthPix, c.heightPix);
    ImageProcOptions o;
    o.doAdditionalProcessing = c.refined;
    run.processor().SetOptions(o);
    run.processor().channel(0).settings.fixedThresholdFlag = c.fixedThreshold;
    run.processor().channel(1).settings.fixedThresholdFlag = c.fixedThreshold;
    Digest d;
    int foundFrames = 0;
    for (double t = 0.0; t < c.lengthMs; t += c.periodMs) {
      run.Step(t, false);
      const CImageProc& p = run.processor();
      AddChannel(d, p.channel(0));
      AddChannel(d, p.channel(1));
      d.Add(p.trackingState());
      d.Add(p.interPupilDistancePix());
      if (p.channel(0).track.state == kEyeFound) ++foundFrames;
    }
    for (const CalibrationImageData& s : run.calibration().samples) {
      AddSample(d, s.left);
      AddSample(d, s.right);
    }
    // A digest of frames where nothing was found would pin little.
    EXPECT_GT(foundFrames, 5);
    EXPECT_EQ(d.value(), c.digest) << std::hex << "digest 0x" << d.value();
  }
}

// A channel of its own over an eyesim frame, sharing `shared` as the processor's two channels
// share theirs, started at the threshold the processor's own channel tracked that eye with.
TEST(EyeChannelLastFoundTest, AFoundEyeSetsTheLastFoundTimeOfItsSideOnly) {
  EyesimRun run("fixate 50% 50% 1000\n", 1280, 960);
  run.Run(0.0, 200.0, 20.0, false);
  const FrameTruthRecord& truth = run.lastTruth();
  const EyeChannel& tracking = run.processor().channel(0);
  ASSERT_EQ(tracking.track.state, kEyeFound);
  const double pupilXPix = tracking.track.pupil.xPix;
  const double pupilYPix = tracking.track.pupil.yPix;

  constexpr double kNowMs = 50'000.0;
  constexpr double kLongAgoMs = 1'000.0;
  const struct {
    const char* name;
    EyeSide side;
    bool leftSet, rightSet;
  } cases[] = {
      {"left eye", kLeftEye, true, false},
      {"right eye", kRightEye, false, true},
      {"side not yet known", kSideUndetermined, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManualProcessClock clock(kNowMs);
    ProcessingThrottle throttle(clock);
    test::RecordingCalibrationLink calibration;
    SharedEyeState shared;
    shared.leftLastFoundMs = shared.rightLastFoundMs = kLongAgoMs;
    EyeChannel channel(clock, throttle, calibration, shared);
    ASSERT_TRUE(channel.Init(PupilParameters{}, GlintParameters{}).ok());
    ASSERT_TRUE(channel
                    .SetupImageScales(ImageScales::FromFieldOfView(
                        1280, 960, run.camera().fieldOfViewXMm(), run.camera().fieldOfViewYMm()))
                    .ok());
    channel.SetPupilThreshold(tracking.pupilThreshold());
    channel.track.side = c.side;
    EyeFrameContext frame;
    frame.image = PackedImage(run.pixels().data(), 1280, 960);
    frame.scales = ImageScales::FromFieldOfView(1280, 960, run.camera().fieldOfViewXMm(),
                                                run.camera().fieldOfViewYMm());
    frame.frameTimeMs = kNowMs;
    EyeSearchTarget target;
    target.mode = kTrackAtLastPupil;
    target.centreXPix = static_cast<std::int32_t>(pupilXPix);
    target.centreYPix = static_cast<std::int32_t>(pupilYPix);
    channel.Process(frame, target, false);
    ASSERT_EQ(channel.track.state, kEyeFound) << "at (" << pupilXPix << ", " << pupilYPix
                                              << "), truth time " << truth.timeMs << " ms";
    // A side that was set where no eye of it was found would skip that side's retry for the
    // next 100 ms.
    EXPECT_EQ(shared.leftLastFoundMs, c.leftSet ? kNowMs : kLongAgoMs);
    EXPECT_EQ(shared.rightLastFoundMs, c.rightSet ? kNowMs : kLongAgoMs);
  }
}

}  // namespace
}  // namespace vistrel
