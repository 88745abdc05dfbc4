// The frame thread on the real camera layer (the test-image row, which grabs without a camera
// library): a parked thread grabs nothing until it is resumed, the idle event is signalled only
// while the thread is parked or has left its loop, and shutdown stops the camera only after the
// thread's last frame.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CameraFixture.h"
#include "FrameThreadFakes.h"
#include "pipeline/FrameThread.h"
#include "pipeline/FrameThreadStandIns.h"
#include "pipeline/VideoCapFrameCamera.h"

namespace vistrel::test {
namespace {

using namespace std::chrono_literals;

class FrameThreadCameraTest : public CameraFixture {
 protected:
  FrameThreadCameraTest() {
    OptionExchangeLinks links;
    links.records = &records_;
    exchange_.SetLinks(links);
  }

  // A camera on the test-image row.
  CVideoCap& TestImageCamera() {
    CVideoCap& camera = Camera("none");
    camera.table()[kRowTest640].detected = true;
    StoreChoice(kRowTest640);
    EXPECT_EQ(camera.SetupHardware(), kHardwareReady);
    return camera;
  }

  FrameThread& Make(CVideoCap& camera) {
    frameCamera_ = std::make_unique<VideoCapFrameCamera>(camera, ProcessSondrel2());
    thread_ = std::make_unique<FrameThread>(
        events_,
        FrameThreadLinks{
            frameCamera_.get(), &processor_, &clicks_, &calibration_, &exchange_, nullptr, {}});
    return *thread_;
  }

  static bool FramesGrow(const CVideoCap& camera) {
    const std::int32_t before = camera.frameCounter();
    for (int i = 0; i < 400; ++i) {
      std::this_thread::sleep_for(5ms);
      if (camera.frameCounter() > before + 2) return true;
    }
    return false;
  }

  FakeRecords records_;
  std::timed_mutex mutex_;
  OptionExchange exchange_{options_, mutex_, {}};
  NoImageProcessing processor_;
  NoFrameClicks clicks_;
  FakeCalibration calibration_;
  FrameThreadEvents events_;
  std::unique_ptr<VideoCapFrameCamera> frameCamera_;
  std::unique_ptr<FrameThread> thread_;
};

TEST_F(FrameThreadCameraTest, AParkedThreadGrabsNothingAndShutdownStopsTheCameraAfterItsLastFrame) {
  CVideoCap& camera = TestImageCamera();
  FrameThread& thread = Make(camera);
  thread.Start();
  ASSERT_TRUE(FramesGrow(camera));
  EXPECT_FALSE(events_.IsSet(FrameThreadEvents::kIdle)) << "idle only while parked or finished";

  thread.Park();
  const std::int32_t parkedAt = camera.frameCounter();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(camera.frameCounter(), parkedAt);

  thread.Resume();
  EXPECT_TRUE(FramesGrow(camera));
  EXPECT_FALSE(events_.IsSet(FrameThreadEvents::kIdle));

  std::int32_t framesAtStop = -1;
  thread.Shutdown([&] {
    framesAtStop = camera.frameCounter();
    camera.StopCamera(camera.currentIndex());
  });
  EXPECT_FALSE(thread.running());
  EXPECT_TRUE(events_.IsSet(FrameThreadEvents::kIdle));
  EXPECT_EQ(camera.frameCounter(), framesAtStop) << "no frame after the camera stopped";
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(camera.frameCounter(), framesAtStop);
}

TEST_F(FrameThreadCameraTest, WithCaptureOffNothingIsGrabbed) {
  CVideoCap& camera = TestImageCamera();
  options_.processing.Processing_EnableCapture = false;
  FrameThread& thread = Make(camera);
  thread.Start();
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(camera.frameCounter(), 0);
  thread.Shutdown(nullptr);
}

}  // namespace
}  // namespace vistrel::test
