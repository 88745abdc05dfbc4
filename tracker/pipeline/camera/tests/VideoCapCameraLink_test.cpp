// The image processor on the camera layer: frames of the simulated FlyCapture camera are
// processed as they come, the processor switches the camera's tracking window on once it
// tracks the eyes, and the eyes are still found in the windows the camera then delivers.
#include "VideoCapCameraLink.h"

#include <gtest/gtest.h>

#include "CImageProc.h"
#include "CameraFixture.h"
#include "ImageBuffers.h"

namespace vistrel::test {
namespace {

class VideoCapCameraLinkTest : public CameraFixture {};

TEST_F(VideoCapCameraLinkTest, TheProcessorSteersTheCamerasTrackingWindowAndKeepsTheEyes) {
  CVideoCap& camera = Camera("Dragonfly2 DR2-13S2M");
  ASSERT_TRUE(camera.InitializeCamera());
  StoreChoice(kRowDragonfly2Sxga);
  ASSERT_EQ(camera.SetupHardware(), kHardwareReady);
  ImageBuffers buffers;
  ASSERT_TRUE(buffers.Allocate());
  camera.SetWorkImage(buffers.buffer(0));

  SystemProcessClock clock;
  VideoCapCameraLink link(camera);
  NullCalibrationLink calibration;
  CImageProc processor(clock, link, calibration);
  processor.SetFieldOfView(stored_.FOVXMM, stored_.FOVYMM);
  ASSERT_TRUE(processor.Init(camera.image().widthPix, camera.image().heightPix));

  int framesWindowed = 0;
  int foundWhileWindowed = 0;
  for (int frame = 0; frame < 200 && framesWindowed < 40; ++frame) {
    if (!link.GetNewImage()) continue;
    const bool windowed = camera.trackingWindow();
    processor.ProcessFrame();
    if (!windowed) continue;
    ++framesWindowed;
    EXPECT_EQ(camera.image().processing, buffers.buffer(0));
    if (processor.trackingState() == kTrackingFound) ++foundWhileWindowed;
  }
  ASSERT_GT(framesWindowed, 0) << "the tracking window was never switched on";
  // The simulated user blinks now and then; the eyes are found in most windowed frames.
  EXPECT_GT(foundWhileWindowed, framesWindowed / 2)
      << foundWhileWindowed << " of " << framesWindowed;
  EXPECT_EQ(link.TrackingWindow().heightPix, camera.grabHeight());
  EXPECT_LT(camera.grabHeight(), 960);
}

}  // namespace
}  // namespace vistrel::test
