// The frame thread on the real camera layer (the test-image row, which grabs without a camera
// library): a parked thread grabs nothing until it is resumed, the idle event is signalled only
// while the thread is parked or has left its loop, shutdown stops the camera only after the
// thread's last frame, and a read that parks for itself leaves a thread parked further up
// parked. Also the device library's camera with frames downsampled for a display: every copy
// of the image is sized for the frame the device delivered (the address sanitizer build
// catches a copy sized for the sensor).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "CameraFixture.h"
#include "FrameThread.h"
#include "FrameThreadFakes.h"
#include "FrameThreadPark.h"
#include "FrameThreadStandIns.h"
#include "ProcessClock.h"
#include "VideoCapFrameCamera.h"

namespace vistrel::test {
namespace {

using namespace std::chrono_literals;

// How long a parked or stopped thread is watched for a frame it must not grab.
constexpr auto kNoFrameWindow = 50ms;

// The top window of a test: keeps a copy of every image handed over, and handles nothing.
class ImageKeepingTarget : public FrameTarget {
 public:
  bool DeliverFrame(const std::shared_ptr<FrameHandOver>& handOver) override {
    images.push_back(handOver->image);
    return false;
  }
  bool PostToTop(FrameWindowMessage) override { return false; }

  std::vector<FrameImage> images;
};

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

  FrameThread& Make(CVideoCap& camera, FrameTarget* target = nullptr) {
    frameCamera_ = std::make_unique<VideoCapFrameCamera>(camera);
    thread_ = std::make_unique<FrameThread>(
        events_, FrameThreadLinks{frameCamera_.get(), &processor_, &clicks_, &calibration_,
                                  &exchange_, target, &clock_});
    return *thread_;
  }

  // Waits (20 s at most) until the thread has run `passes` more passes (each reads the
  // options-changed flag); whether it did.
  bool PassesRun(int passes) {
    const int until = records_.FlagReads() + passes;
    for (int i = 0; i < 4000; ++i) {
      if (records_.FlagReads() >= until) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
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
  SystemProcessClock clock_;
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
  std::this_thread::sleep_for(kNoFrameWindow);
  EXPECT_EQ(camera.frameCounter(), parkedAt) << "a parked thread grabbed";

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
  std::this_thread::sleep_for(kNoFrameWindow);
  EXPECT_EQ(camera.frameCounter(), framesAtStop) << "a frame after the shutdown";
}

TEST_F(FrameThreadCameraTest, WithCaptureOffNothingIsGrabbed) {
  CVideoCap& camera = TestImageCamera();
  options_.processing.Processing_EnableCapture = false;
  FrameThread& thread = Make(camera);
  thread.Start();
  ASSERT_TRUE(PassesRun(5)) << "waited 20 s for five passes of the thread";
  EXPECT_EQ(camera.frameCounter(), 0);
  thread.Shutdown(nullptr);
}

TEST_F(FrameThreadCameraTest, AParkForOneReadLeavesAThreadParkedFurtherUpParked) {
  CVideoCap& camera = TestImageCamera();
  FrameThread& thread = Make(camera);
  thread.Start();
  ASSERT_TRUE(FramesGrow(camera)) << "the thread never grabbed";
  {
    const FrameThreadPark parked(&thread);
    EXPECT_TRUE(events_.IsSet(FrameThreadEvents::kIdle)) << "parked for the read";
  }
  EXPECT_TRUE(FramesGrow(camera)) << "a thread running before the read runs after it";

  thread.Park();  // as a page does around a copy of the image and its state
  { const FrameThreadPark parked(&thread); }
  const std::int32_t parkedAt = camera.frameCounter();
  std::this_thread::sleep_for(kNoFrameWindow);
  EXPECT_EQ(camera.frameCounter(), parkedAt) << "the read resumed a thread parked further up";
  EXPECT_TRUE(thread.parkRequested());
  thread.Resume();
  thread.Shutdown(nullptr);
}

TEST_F(FrameThreadCameraTest, ADownsampledDeviceFrameIsCopiedAtTheSizeItWasDelivered) {
  ASSERT_TRUE(BindSimulatedDevices("1"));
  CVideoCap& camera = Camera("none");
  ASSERT_TRUE(camera.InitializeCamera());
  StoreChoice(kRowSondrel2);
  ASSERT_EQ(camera.SetupHardware(), kHardwareReady);
  options_.camera.Camera_GainMethod = 0;  // the automatic gain samples the image as well
  options_.processing.Processing_EnableDisplay = true;  // images are handed over
  const DeviceTypeRow& row = camera.table()[kRowSondrel2];
  ASSERT_EQ(camera.image().widthPix, row.widthPix);

  // The device prepares its frames for a display a quarter of the sensor's width, as the
  // full-size image window asks it to.
  Sondrel2Binding& binding = ProcessSondrel2();
  const int settings = binding.SettingsContainer();
  ASSERT_NE(settings, 0);
  ASSERT_EQ(binding.entries().SondrelSettings_SetValueFloat(settings, "DeviceDownsampleScaleFactor",
                                                            4.0f),
            0);
  ASSERT_EQ(binding.entries().SondrelDevice_ImportSettings(binding.device(), settings), 0);
  const std::int32_t widthPix = row.widthPix / 4;
  const std::int32_t heightPix = row.heightPix / 4;

  ImageKeepingTarget target;
  FrameThread& thread = Make(camera, &target);
  for (int pass = 0; pass < 100 && binding.frame().widthPix != widthPix; ++pass) thread.RunPass();
  ASSERT_EQ(binding.frame().widthPix, widthPix) << "the device never delivered a smaller frame";
  ASSERT_EQ(binding.frame().heightPix, heightPix);
  target.images.clear();
  thread.RunPass();

  const PackedPixels current = camera.CurrentImage();
  EXPECT_EQ(current.pixels, binding.frame().pixels);
  EXPECT_EQ(current.widthPix, widthPix);
  EXPECT_EQ(current.heightPix, heightPix);
  std::int32_t stamped[2] = {};
  std::memcpy(stamped, current.pixels, sizeof(stamped));
  EXPECT_EQ(stamped[0], widthPix) << "the image carries the size it was delivered at";
  EXPECT_EQ(stamped[1], heightPix);

  ASSERT_EQ(target.images.size(), 1u) << "the pass handed over no image";
  const FrameImage& handed = target.images.front();
  EXPECT_EQ(handed.widthPix, widthPix);
  EXPECT_EQ(handed.heightPix, heightPix);
  ASSERT_EQ(handed.pixels.size(), static_cast<std::size_t>(widthPix) * heightPix);
  EXPECT_EQ(std::memcmp(handed.pixels.data(), current.pixels, handed.pixels.size()), 0);
  // The camera image keeps the sensor's size for everything that is not a copy of the frame.
  EXPECT_EQ(camera.image().widthPix, row.widthPix);
}

}  // namespace
}  // namespace vistrel::test
