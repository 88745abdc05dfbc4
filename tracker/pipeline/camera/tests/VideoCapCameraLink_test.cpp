// The image processor on the camera layer: frames of the simulated FlyCapture camera are
// processed as they come, the processor switches the camera's tracking window on once it
// tracks the eyes, and the eyes are still found in the windows the camera then delivers. With
// the simulated device library, whose frames change size while the tracker runs, the processor
// follows each size from its first frame. A binning of the Sumix camera changed while it runs
// is followed through the camera's image into the processor, which finds the eyes where the
// simulated eye has them at the new binning.
#include "VideoCapCameraLink.h"

#include <gtest/gtest.h>
#include <sondrel2/SondrelFrameData.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CImageProc.h"
#include "CameraFixture.h"
#include "ImageBuffers.h"
#include "eyesim/CameraCatalog.h"
#include "eyesim/Scenario.h"
#include "eyesim/Simulator.h"

namespace vistrel::test {
namespace {

class VideoCapCameraLinkTest : public CameraFixture {
 protected:
  // The image processor on the connected camera, over the camera's work image in the image
  // buffers, set up as the tracker sets it up at start.
  CImageProc& Processor(CVideoCap& camera) {
    EXPECT_TRUE(buffers_.Allocate());
    camera.SetWorkImage(buffers_.buffer(0));
    link_ = std::make_unique<VideoCapCameraLink>(camera);
    processor_ = std::make_unique<CImageProc>(clock_, *link_, calibration_);
    processor_->SetFieldOfView(stored_.FOVXMM, stored_.FOVYMM);
    const int marker = camera.currentRow().kind == kDeviceLibrary ? -1 : 0;
    processor_->SetImageOrientation(marker, marker);
    EXPECT_TRUE(processor_->Init(camera.image().widthPix, camera.image().heightPix));
    return *processor_;
  }

  ImageBuffers buffers_;
  SystemProcessClock clock_;
  NullCalibrationLink calibration_;
  std::unique_ptr<VideoCapCameraLink> link_;
  std::unique_ptr<CImageProc> processor_;
};

TEST_F(VideoCapCameraLinkTest, TheProcessorSteersTheCamerasTrackingWindowAndKeepsTheEyes) {
  CVideoCap& camera = Camera("Dragonfly2 DR2-13S2M");
  ASSERT_TRUE(camera.InitializeCamera());
  StoreChoice(kRowDragonfly2Sxga);
  ASSERT_EQ(camera.SetupHardware(), kHardwareReady);
  CImageProc& processor = Processor(camera);
  VideoCapCameraLink& link = *link_;

  int framesWindowed = 0;
  int foundWhileWindowed = 0;
  for (int frame = 0; frame < 200 && framesWindowed < 40; ++frame) {
    if (!link.GetNewImage()) continue;
    const bool windowed = camera.trackingWindow();
    processor.ProcessFrame();
    if (!windowed) continue;
    ++framesWindowed;
    EXPECT_EQ(camera.image().processing, buffers_.buffer(0));
    if (processor.trackingState() == kTrackingFound) ++foundWhileWindowed;
  }
  ASSERT_GT(framesWindowed, 0) << "the tracking window was never switched on";
  // The simulated user blinks now and then; the eyes are found in most windowed frames.
  EXPECT_GT(foundWhileWindowed, framesWindowed / 2)
      << foundWhileWindowed << " of " << framesWindowed;
  EXPECT_EQ(link.TrackingWindow().heightPix, camera.grabHeight());
  EXPECT_LT(camera.grabHeight(), 960);
}

// The device library's frames change size while the tracker runs: it downsamples them for the
// full-size image window's display (every other camera's image keeps the size it was set up
// with until its binning changes, below). The device finds the eyes itself: from the first frame of
// each size on, the processor's scales are the frame's and its eyes are the device's, in the pixels
// of the frame they came with.
TEST_F(VideoCapCameraLinkTest, DeviceFramesThatChangeSizeAreFollowedFromTheirFirstFrame) {
  ASSERT_TRUE(BindSimulatedDevices("1"));
  CVideoCap& camera = Camera("none");
  ASSERT_TRUE(camera.InitializeCamera());
  StoreChoice(kRowSondrel2);
  ASSERT_EQ(camera.SetupHardware(), kHardwareReady);
  CImageProc& processor = Processor(camera);
  VideoCapCameraLink& link = *link_;

  const DeviceTypeRow& row = camera.table()[kRowSondrel2];
  Sondrel2Binding& binding = ProcessSondrel2();
  const int settings = binding.SettingsContainer();
  ASSERT_NE(settings, 0);
  const SondrelFrameData& record = binding.frame();
  for (const int factor : {1, 4, 1}) {
    const int widthPix = row.widthPix / factor;
    SCOPED_TRACE("frames of " + std::to_string(widthPix) + " pixels' width");
    ASSERT_EQ(binding.entries().SondrelSettings_SetValueFloat(
                  settings, "DeviceDownsampleScaleFactor", static_cast<float>(factor)),
              0);
    ASSERT_EQ(binding.entries().SondrelDevice_ImportSettings(binding.device(), settings), 0);
    // Frames of the old size may still come; 200 grabs at most until the new size does.
    int grabs = 0;
    int framesOfSize = 0;
    int eyesFound = 0;
    while (framesOfSize < 10 && grabs++ < 200) {
      if (!link.GetNewImage()) continue;
      processor.ProcessFrame();
      if (record.widthPix != widthPix) continue;
      ++framesOfSize;
      EXPECT_EQ(processor.scales().widthPix, record.widthPix);
      EXPECT_EQ(processor.scales().heightPix, record.heightPix);
      for (const EyeSide side : {kLeftEye, kRightEye}) {
        const SondrelEyeData& eye = side == kLeftEye ? record.leftEye : record.rightEye;
        const EyeTrack& track = processor.eye(side).track;
        ASSERT_EQ(track.state == kEyeFound, eye.found != 0) << "side " << side;
        if (eye.found == 0) continue;
        ++eyesFound;
        EXPECT_EQ(track.pupil.xPix, eye.pupilXPix) << "side " << side;
        EXPECT_EQ(track.pupil.yPix, eye.pupilYPix) << "side " << side;
        EXPECT_LT(track.pupil.xPix, widthPix) << "side " << side;
      }
    }
    ASSERT_EQ(framesOfSize, 10) << "the device did not deliver 10 frames of the new size";
    EXPECT_GT(eyesFound, 10) << "the device found too few eyes to compare";
  }
}

// Where the simulated user, looking still at the screen's centre, has the pupils in frames of the
// Sumix camera at a decimation: eyesim's ground truth, rendered here from the same scenario,
// camera and screen as the simulated camera films.
std::vector<eyesim::Point2> StillPupils(const eyesim::CameraModel& camera, int decimation) {
  const eyesim::ScenarioResult scenario = eyesim::builtinScenario("still");
  if (!scenario.ok()) return {};
  eyesim::Simulator simulator(*scenario.scenario, camera, false);
  const int widthPix = camera.widthPix / decimation;
  std::vector<std::uint8_t> pixels(std::size_t(widthPix) * (camera.heightPix / decimation));
  const eyesim::FrameTruth truth = simulator.render(
      1000.0, 1000.0, 0, decimation, eyesim::PixelRect{}, 1.0, pixels.data(), widthPix);
  return {truth.eyes[0].pupilCentre, truth.eyes[1].pupilCentre};
}

TEST_F(VideoCapCameraLinkTest, ASumixBinningChangedWhileItRunsIsFollowedAndTheEyesAreFound) {
  struct StillScenario {
    StillScenario() { ::setenv("EYESIM_SCENARIO", "still", 1); }
    ~StillScenario() { ::unsetenv("EYESIM_SCENARIO"); }
  } still;
  const eyesim::CameraListResult models = eyesim::parseCameraList("SMX-11MX");
  ASSERT_EQ(models.cameras.size(), 1u) << models.error;
  const eyesim::CameraModel& model = models.cameras.front().model;
  options_.CustomParams_Binning = -2;
  CVideoCap& camera = Camera("SMX-11MX");
  ASSERT_TRUE(camera.InitializeCamera());
  StoreChoice(kRowSumix);
  stored_.FOVXMM = model.fieldOfViewXMm();
  stored_.FOVYMM = model.fieldOfViewYMm();
  ASSERT_EQ(camera.SetupHardware(), kHardwareReady);
  CImageProc& processor = Processor(camera);
  VideoCapCameraLink& link = *link_;

  struct Step {
    std::int32_t binning;
    double tolerancePix;  // the processor's pupil centre against the truth, in frame pixels
  };
  for (const Step step : {Step{-2, 1.5}, Step{1, 3.0}, Step{-4, 1.0}}) {
    const int decimation = std::abs(step.binning);
    SCOPED_TRACE("binning " + std::to_string(step.binning));
    // The binning reaches the camera as a preset applied in the settings does: in the live
    // options, then re-applied by the next options pull.
    options_.CustomParams_Binning = step.binning;
    ASSERT_TRUE(camera.SetCameraRate(camera.currentIndex()));
    const std::vector<eyesim::Point2> truth = StillPupils(model, decimation);
    ASSERT_EQ(truth.size(), 2u);

    // The eyes are searched for afresh at the new size: 60 frames at most until 10 frames in a
    // row have both.
    int framesProcessed = 0;
    int bothFoundInRow = 0;
    for (int grab = 0; grab < 60 && bothFoundInRow < 10; ++grab) {
      if (!link.GetNewImage()) continue;
      processor.ProcessFrame();
      ++framesProcessed;
      // The frame came at the new binning (the whole of it, or the window around the eyes),
      // and the processor worked on the image of that binned sensor.
      CxFrameHeader header{};
      std::memcpy(&header, camera.image().grabbed - CX_FRAME_HEADER_BYTES, sizeof(header));
      ASSERT_EQ(header.decimation, step.binning);
      ASSERT_EQ(processor.scales().widthPix, 2592 / decimation);
      ASSERT_EQ(processor.scales().heightPix, 1944 / decimation);
      if (!camera.trackingWindow()) {
        ASSERT_EQ(header.width, 2592 / decimation);
      }
      const bool both = processor.eye(kLeftEye).track.state == kEyeFound &&
                        processor.eye(kRightEye).track.state == kEyeFound;
      bothFoundInRow = both ? bothFoundInRow + 1 : 0;
      if (!both) continue;
      for (const EyeSide side : {kLeftEye, kRightEye}) {
        const EyeTrack& track = processor.eye(side).track;
        double nearestPix = 1e9;
        for (const eyesim::Point2& pupil : truth) {
          nearestPix = std::min(nearestPix,
                                std::hypot(track.pupil.xPix - pupil.x, track.pupil.yPix - pupil.y));
        }
        EXPECT_LE(nearestPix, step.tolerancePix)
            << "side " << side << " at " << track.pupil.xPix << ", " << track.pupil.yPix;
      }
    }
    EXPECT_EQ(bothFoundInRow, 10) << "both eyes were not found in 10 frames in a row of "
                                  << framesProcessed << " frames processed";
  }
}

}  // namespace
}  // namespace vistrel::test
