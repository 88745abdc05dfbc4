// The image processor on the camera layer: frames of the simulated FlyCapture camera are
// processed as they come, the processor switches the camera's tracking window on once it
// tracks the eyes, and the eyes are still found in the windows the camera then delivers. With
// the simulated device library, whose frames change size while the tracker runs, the processor
// follows each size from its first frame.
#include "VideoCapCameraLink.h"

#include <gtest/gtest.h>
#include <sondrel2/SondrelFrameData.h>

#include <memory>
#include <string>

#include "CImageProc.h"
#include "CameraFixture.h"
#include "ImageBuffers.h"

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

// The only frames that change size while the tracker runs are the device library's (it
// downsamples them for the full-size image window's display; every other camera's image keeps
// the size it was set up with). The device finds the eyes itself: from the first frame of each
// size on, the processor's scales are the frame's and its eyes are the device's, in the pixels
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

}  // namespace
}  // namespace vistrel::test
