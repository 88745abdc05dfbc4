// The frame loop against the simulated device: images, eye data and statistics arrive as copies
// while switched on and the loop ends when stopped; the live-view width commands the device's
// display scale, which a restarted device is given again; a single full-resolution grab.
#include <QSignalSpy>

#include "DeviceThreadFixture.h"

namespace ravix {
namespace {

using FrameLoopTest = DeviceThreadTest;

TEST_F(FrameLoopTest, ImagesEyeDataAndStatisticsArriveAsCopiesUntilTheLoopIsStopped) {
  makeThread();
  ASSERT_TRUE(thread_->isEyeTrackerStarted());
  // Each spy records only the emissions made after it is built, so all five are attached before
  // the loop starts; otherwise the first size report and the first isUsingFrameData(true) could be
  // missed.
  QSignalSpy using_(thread_.get(), &Sondrel2Thread::isUsingFrameData);
  QSignalSpy sizes(thread_.get(), &Sondrel2Thread::newCurrentFrameSize);
  QSignalSpy images(thread_.get(), &Sondrel2Thread::capturedImage);
  QSignalSpy eyeData(thread_.get(), &Sondrel2Thread::capturedEyeData);
  QSignalSpy stats(thread_.get(), &Sondrel2Thread::stats);
  thread_->enableImageSignal();
  thread_->enableEyeDataSignal();
  thread_->enableStats();
  thread_->start();
  ASSERT_TRUE(thread_->isRunning());
  // The loop runs until at least three images and one statistics line have been recorded, or fails
  // after 10000 ms with the given label.
  waitFor([&] { return images.count() >= 3 && stats.count() >= 1; }, 10000,
          "three images and a statistics line");
  thread_->stop();
  ASSERT_TRUE(thread_->wait(3000)) << "the loop ends within one frame wait";
  // The closing isUsingFrameData(false) is waited for, not counted at once, since the checks below
  // read it as the last emission.
  waitFor([&] { return using_.count() >= 2; }, 2000, "isUsingFrameData(false)");

  ASSERT_GE(using_.count(), 2);
  EXPECT_TRUE(using_.first().at(0).toBool());
  EXPECT_FALSE(using_.last().at(0).toBool());
  ASSERT_GE(sizes.count(), 1);
  // A size report comes only when the frame width changes, so a steady run of 1280-wide frames
  // gives exactly one report.
  EXPECT_EQ(sizes.first().at(0).toInt(), 1280) << "the first frame reports its size";
  EXPECT_EQ(sizes.count(), 1) << "frames of unchanged size report nothing";
  const QImage image = images.first().at(0).value<QImage>();
  EXPECT_EQ(image.size(), QSize(1280, 1024));
  EXPECT_EQ(image.format(), QImage::Format_RGB888);
  // With images on, eye data comes with the images only, each a copy without the pixels.
  EXPECT_EQ(eyeData.count(), images.count());
  const auto record = eyeData.first().at(0).value<SondrelFrameData>();
  EXPECT_EQ(record.pixels, nullptr);
  EXPECT_EQ(record.widthPix, 1280);
  EXPECT_TRUE(record.leftEye.found || record.rightEye.found) << "the simulated user is in view";
  // The statistics signal's arguments are read by position: 0 is the distance, 2 the software
  // percent and 5 the frame rate.
  const QList<QVariant> line = stats.first();
  EXPECT_GT(line.at(0).toDouble(), 30) << "distance in cm";
  EXPECT_GT(line.at(5).toDouble(), 10) << "frames per second";
  EXPECT_LE(line.at(2).toDouble(), 100) << "software percent";
}

TEST_F(FrameLoopTest, OneToOneImagesHaveTheLiveViewSizeOfTheTestScreen) {
  makeThread();
  QSignalSpy images(thread_.get(), &Sondrel2Thread::capturedImage);
  thread_->enableImageSignal();
  thread_->start();
  // Waiting for the first full-width frame keeps the switch to one-to-one from racing the loop's
  // start.
  waitFor([&] { return thread_->frameWidth() == 1280; }, 5000, "the first frame");
  thread_->enableOneToOne();
  // Clearing the spy keeps only the images sent after the switch.
  images.clear();
  waitFor([&] { return images.count() >= 2; }, 5000, "two images");
  thread_->stop();
  ASSERT_TRUE(thread_->wait(3000));
  // A 1280-wide screen: a quarter is 320, the factor 4.
  EXPECT_EQ(images.last().at(0).value<QImage>().size(), QSize(320, 256));
  EXPECT_DOUBLE_EQ(thread_->displayScale(), 1.0) << "a smart tracker scales nothing itself";
}

// Setting the live-view width commands the device's scale at once, before the loop starts: 1280 /
// 320 gives the factor 4 that the device reports.
TEST_F(FrameLoopTest, TheLiveViewWidthCommandsTheDisplayScaleAgainAfterARestart) {
  makeThread();
  ASSERT_TRUE(thread_->isSmartTracker());
  QSignalSpy sizes(thread_.get(), &Sondrel2Thread::newCurrentFrameSize);
  thread_->setLiveViewWidth(320);
  EXPECT_FLOAT_EQ(thread_->commandedScaleFactor(), 4.0f);
  EXPECT_EQ(deviceValue(thread_->deviceId(), "DeviceDownsampleScaleFactor"), 4.0);
  thread_->enableImageSignal();
  thread_->start();
  waitFor([&] { return thread_->frameWidth() == 320; }, 5000, "frames 320 pixels wide");
  thread_->stop();
  ASSERT_TRUE(thread_->wait(3000));

  // The device forgets the scale over a stop (as a device that was unplugged or slept does).
  thread_->stopEyeTracker();
  int settings = 0;
  // The simulated library's settings calls write a factor of 1 straight to the device, behind the
  // thread, so that the thread's own commanded value stays 4.
  sim<SondrelSettings_Create_t>("SondrelSettings_Create")(0, &settings);
  float one = 1.0f;
  sim<SondrelSettings_SetValue_t>("SondrelSettings_SetValue")(
      settings, "DeviceDownsampleScaleFactor", Sondrel_TYPE_FLOAT32, &one);
  sim<SondrelDevice_ImportSettings_t>("SondrelDevice_ImportSettings")(thread_->deviceId(),
                                                                      settings);
  ASSERT_EQ(deviceValue(thread_->deviceId(), "DeviceDownsampleScaleFactor"), 1.0);
  // Starting the tracker again must send the stored factor, which the device then reports as 4
  // instead of 1.
  ASSERT_TRUE(thread_->startEyeTracker());
  EXPECT_EQ(deviceValue(thread_->deviceId(), "DeviceDownsampleScaleFactor"), 4.0)
      << "the commanded scale is sent again";

  // A width of 0 asks for no image, which the thread records as a commanded factor of 0.
  thread_->setLiveViewWidth(0);
  EXPECT_FLOAT_EQ(thread_->commandedScaleFactor(), 0.0f);
}

TEST_F(FrameLoopTest, TwoViewersShareTheLoopAndTheOneLeftKeepsItsFramesAndItsWidth) {
  makeThread();
  int liveView = 0;
  int calibrationView = 0;
  QSignalSpy images(thread_.get(), &Sondrel2Thread::capturedImage);
  thread_->attachViewer(&liveView, {.images = true, .eyeData = true, .liveViewWidth = 320});
  thread_->attachViewer(&calibrationView,
                        {.images = true, .eyeData = true, .liveViewWidth = kFullResolutionWidth});
  EXPECT_EQ(thread_->viewerCount(), 2);
  // The widths 320 and kFullResolutionWidth combine to the larger one, so the factor is 1 and both
  // views can be served from one frame stream.
  EXPECT_FLOAT_EQ(thread_->commandedScaleFactor(), 1.0f) << "the full resolution serves both";
  ASSERT_TRUE(thread_->isRunning());
  waitFor([&] { return thread_->frameWidth() == 1280; }, 5000, "full-resolution frames");

  // The calibration screen's view hides: the loop runs on for the other one, at its width.
  EXPECT_FALSE(thread_->detachViewer(&calibrationView)) << "the loop is not stopped";
  EXPECT_TRUE(thread_->isRunning());
  EXPECT_FLOAT_EQ(thread_->commandedScaleFactor(), 4.0f);
  // Someone who never registered switches images off: the viewer's images stay on.
  thread_->disableImageSignal();
  EXPECT_TRUE(thread_->imageSignalOn());
  images.clear();
  waitFor([&] { return images.count() >= 3; }, 5000, "three more images for the view left");
  waitFor([&] { return thread_->frameWidth() == 320; }, 5000, "frames 320 pixels wide");

  // The last viewer leaving stops the loop, turns images off and resets the factor to 0; a second
  // detach finds nothing and returns false.
  EXPECT_TRUE(thread_->detachViewer(&liveView)) << "the last viewer stops the loop";
  EXPECT_FALSE(thread_->isRunning());
  EXPECT_FALSE(thread_->imageSignalOn());
  EXPECT_FLOAT_EQ(thread_->commandedScaleFactor(), 0.0f) << "no image wanted any more";
  EXPECT_FALSE(thread_->detachViewer(&liveView)) << "a second withdrawal does nothing";
}

// A switch set directly with enableEyeDataSignal outlives the viewers, so removing the last viewer
// leaves the loop running for eye data alone, and the test must stop it itself.
TEST_F(FrameLoopTest, TheLastViewerLeavesTheLoopRunningWhileAPlainSwitchStillAsksForFrames) {
  makeThread();
  int liveView = 0;
  thread_->enableEyeDataSignal();  // the calibration screen's one-point update
  thread_->attachViewer(&liveView, {.images = true, .eyeData = true, .liveViewWidth = 320});
  ASSERT_TRUE(thread_->isRunning());
  EXPECT_FALSE(thread_->detachViewer(&liveView));
  EXPECT_TRUE(thread_->isRunning());
  EXPECT_TRUE(thread_->eyeDataSignalOn());
  EXPECT_FALSE(thread_->imageSignalOn());
  thread_->stop();
  ASSERT_TRUE(thread_->wait(3000)) << "the loop ends within one frame wait";
}

// stop on a loop that never started only writes a log line.
TEST_F(FrameLoopTest, StoppingALoopThatIsNotRunningOnlyLogs) {
  makeThread();
  thread_->stop();
  EXPECT_FALSE(thread_->isRunning());
  EXPECT_TRUE(
      logLines().join("\n").contains("Attempt to stop sondrel2thread when it isn't running"));
}

// A grab gives a full-resolution 1280 x 1024 image even while a 320 width is set, and afterwards
// commands the factor 4 for that width again.
TEST_F(FrameLoopTest, AGrabGivesOneFullResolutionMirroredImage) {
  makeThread();
  thread_->setLiveViewWidth(320);
  const QImage image = thread_->grabImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(1280, 1024));
  EXPECT_EQ(image.format(), QImage::Format_RGB888);
  EXPECT_FLOAT_EQ(thread_->commandedScaleFactor(), 4.0f)
      << "the width asked for before the grab is commanded again";
}

TEST_F(FrameLoopTest, AGrabGivesUpWhenNoFullResolutionFrameComes) {
  makeThread();
  thread_->setLiveViewWidth(-1);
  // Behind the thread's back the device goes on sending quarter-size frames.
  int settings = 0;
  sim<SondrelSettings_Create_t>("SondrelSettings_Create")(0, &settings);
  float four = 4.0f;
  sim<SondrelSettings_SetValue_t>("SondrelSettings_SetValue")(
      settings, "DeviceDownsampleScaleFactor", Sondrel_TYPE_FLOAT32, &four);
  sim<SondrelDevice_ImportSettings_t>("SondrelDevice_ImportSettings")(thread_->deviceId(),
                                                                      settings);
  SondrelFrameData frame{};
  auto getFrame = sim<SondrelDevice_GetFrame_t>("SondrelDevice_GetFrame");
  // Frames are polled until they come back 320 wide, which shows the import has taken effect
  // before the grab is tried.
  waitFor([&] { return getFrame(thread_->deviceId(), 1000, &frame) == 0 && frame.widthPix == 320; },
          5000, "quarter-size frames");
  // Since no full-resolution frame arrives, the grab returns a null image and logs that it gave
  // up.
  EXPECT_TRUE(thread_->grabImage().isNull());
  EXPECT_TRUE(logLines().join("\n").contains("grabImage gave up"));
}

}  // namespace
}  // namespace ravix
