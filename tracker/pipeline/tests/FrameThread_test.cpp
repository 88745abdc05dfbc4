// The frame thread's events: a parked thread grabs nothing until it is resumed, the idle event
// is signalled only while the thread is parked or has left its loop, and shutdown stops the
// camera only after the thread left its frame.
#include "pipeline/FrameThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CameraFixture.h"

namespace vistrel::test {
namespace {

using namespace std::chrono_literals;

class FrameThreadTest : public CameraFixture {
 protected:
  // A camera on the test-image row, which grabs without any camera library.
  CVideoCap& TestImageCamera() {
    CVideoCap& camera = Camera("none");
    camera.table()[kRowTest640].detected = true;
    StoreChoice(kRowTest640);
    EXPECT_EQ(camera.SetupHardware(), kHardwareReady);
    return camera;
  }

  static bool FramesGrow(const CVideoCap& camera) {
    const std::int32_t before = camera.frameCounter();
    for (int i = 0; i < 200; ++i) {
      std::this_thread::sleep_for(5ms);
      if (camera.frameCounter() > before + 2) return true;
    }
    return false;
  }

  FrameThreadEvents events_;
};

TEST_F(FrameThreadTest, AParkedThreadGrabsNothingUntilItIsResumed) {
  CVideoCap& camera = TestImageCamera();
  FrameThread thread(events_, camera, options_);
  thread.Start();
  EXPECT_FALSE(events_.IsSet(FrameThreadEvents::kIdle));
  ASSERT_TRUE(FramesGrow(camera));

  events_.Reset(FrameThreadEvents::kRun);
  events_.Wait(FrameThreadEvents::kIdle);
  const std::int32_t parkedAt = camera.frameCounter();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(camera.frameCounter(), parkedAt);

  events_.Reset(FrameThreadEvents::kIdle);
  events_.Set(FrameThreadEvents::kRun);
  EXPECT_TRUE(FramesGrow(camera));
  EXPECT_FALSE(events_.IsSet(FrameThreadEvents::kIdle));

  thread.Shutdown();
  EXPECT_FALSE(thread.running());
  EXPECT_TRUE(events_.IsSet(FrameThreadEvents::kIdle));
  EXPECT_FALSE(camera.imageReady());
  const std::int32_t stoppedAt = camera.frameCounter();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(camera.frameCounter(), stoppedAt);
}

TEST_F(FrameThreadTest, WithCaptureOffNothingIsGrabbed) {
  CVideoCap& camera = TestImageCamera();
  options_.processing.Processing_EnableCapture = false;
  FrameThread thread(events_, camera, options_);
  thread.Start();
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(camera.frameCounter(), 0);
  thread.Shutdown();
}

}  // namespace
}  // namespace vistrel::test
