// Device calibration with the simulated user, who looks where eyesim's control channel says:
// a nine-target run is finalized, applied, saved and reloaded after a restart with the same
// accuracy at points that are not targets; a new run leaves the applied calibration alone; the
// newest calibration file of the profile is the one loaded, and a damaged one gives way to the
// profile's older files before the common copy; bias moves the applied mapping;
// internal errors are retried and then end the program with a failure; a fit without data
// applies nothing; eye radii are measured and written to the profile.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include "Settings.h"
#include <QSignalSpy>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "DeviceThreadFixture.h"
#include "RavixDataFolder.h"
#include "eyesim/ControlChannel.h"
#include "eyesim/ScenarioPlayer.h"

namespace ravix {
namespace {

// Long enough for the simulated device to deliver the frames a target needs after the eye's
// settling time, on a busy machine too.
constexpr int kCollectMs = 1500;
// Accuracy asked of a nine-target calibration at points between the targets: 2.5 % of the
// screen (32 x 26 pixels on the 1280 x 1024 test screen), measured as the mean of 20 frames.
constexpr double kToleranceXPix = 0.025 * kScreenWidthPix;
constexpr double kToleranceYPix = 0.025 * kScreenHeightPix;
// The widest look across the test screen at the eye's distance, in degrees of visual angle, and
// the frames that show the eye at rest after it.
constexpr double kLongestSaccadeDeg = 45.0;
constexpr std::uint32_t kFramesAtRest = 3;
// Points that are not calibration targets, in percent of the screen.
constexpr double kTestPoints[][2] = {{30, 30}, {70, 60}, {45, 75}};

class DeviceCalibration : public DeviceThreadTest {
 protected:
  void SetUp() override {
    DeviceThreadTest::SetUp();
    control_ = eyesim::ControlChannel::open();
    ASSERT_NE(control_, nullptr);
  }
  void TearDown() override {
    control_.reset();
    DeviceThreadTest::TearDown();
  }

  void lookAt(double xPercent, double yPercent) {
    control_->lookAt(xPercent * kScreenWidthPix / 100.0, yPercent * kScreenHeightPix / 100.0);
  }

  // Looks at the point and waits until the camera has filmed the eye resting there: frames
  // filmed after the longest saccade the simulated eye can make on the screen has ended.
  void lookAtUntilFilmedThere(double xPercent, double yPercent) {
    lookAt(xPercent, yPercent);
    const QDeadlineTimer saccadeEnd(
        static_cast<qint64>(std::ceil(eyesim::saccadeDurationMs(kLongestSaccadeDeg))));
    std::uint32_t filmedAtEnd = 0;
    bool ended = false;
    ASSERT_TRUE(waitFor(
        [&] {
          if (!ended && saccadeEnd.hasExpired()) {
            ended = true;
            filmedAtEnd = control_->framesFilmed();
          }
          return ended && control_->framesFilmed() - filmedAtEnd >= kFramesAtRest;
        },
        10'000, "the camera to film the eye resting at the point looked at"));
  }

  // A full nine-target run as the calibration screen makes it, finalized and applied.
  void calibrateNineTargets() {
    thread_->setCalibrationDistance(false);
    thread_->initializeCalibration(9);
    const auto targets = thread_->getCalibrationTargets();
    ASSERT_EQ(targets.size(), 9u);
    for (const SondrelCalibrationTarget& target : targets) {
      ASSERT_NO_FATAL_FAILURE(lookAtUntilFilmedThere(target.xPercent, target.yPercent));
      ASSERT_TRUE(thread_->calibrateTarget(target.id, kCollectMs, false)) << target.id;
      int status = Sondrel_TARGET_CALIBRATING;
      waitFor([&] { return (status = thread_->getTargetStatus(target.id)) != 1; }, 10000,
              "target " + std::to_string(target.id) + " to be collected");
      ASSERT_EQ(status, Sondrel_TARGET_DONE) << "target " << target.id;
    }
    EXPECT_TRUE(thread_->getCalibrationStatus(targets).empty());
    ASSERT_TRUE(thread_->finalizeCalibration());
    ASSERT_TRUE(thread_->isCalibrated());
    EXPECT_NE(thread_->appliedCalibrationId(), thread_->workingCalibrationId());
  }

  // Mean gaze point of 20 valid frames from the frame loop while the user looks at the point.
  QPointF gazeAt(double xPercent, double yPercent) {
    lookAt(xPercent, yPercent);
    QSignalSpy gaze(thread_.get(), &Sondrel2Thread::capturedGazePoint);
    const bool wasRunning = thread_->isRunning();
    thread_->enableGazePointSignal();
    if (!wasRunning) thread_->start();
    waitFor([&] { return gaze.count() >= 20; }, 5000, "the eyes to settle");
    gaze.clear();
    QPointF sum;
    int valid = 0;
    waitFor(
        [&] {
          for (const QList<QVariant>& signal : gaze) {
            const auto point = signal.at(0).value<GazePoint>();
            if (!point.valid) continue;
            sum += QPointF(point.x, point.y);
            ++valid;
          }
          gaze.clear();
          return valid >= 20;
        },
        10000, "20 valid gaze points");
    thread_->disableGazePointSignal();
    thread_->stop();
    thread_->wait(3000);
    return valid > 0 ? sum / valid : QPointF(-1, -1);
  }

  void expectAccurate(const QPointF& gaze, const double point[2], const std::string& when) {
    EXPECT_NEAR(gaze.x(), point[0] * kScreenWidthPix / 100, kToleranceXPix)
        << when << " at " << point[0] << "," << point[1];
    EXPECT_NEAR(gaze.y(), point[1] * kScreenHeightPix / 100, kToleranceYPix)
        << when << " at " << point[0] << "," << point[1];
  }

  // A new program run: the device stops, the library forgets everything, a new thread starts.
  void restart() {
    thread_->stopEyeTracker();
    thread_.reset();
    simReset();
    makeThread();
    ASSERT_TRUE(thread_->isEyeTrackerStarted());
  }

  std::unique_ptr<eyesim::ControlChannel> control_;
};

TEST_F(DeviceCalibration, TheAppliedCalibrationSurvivesANewRunAndARestartWithTheSameAccuracy) {
  makeThread();
  ASSERT_TRUE(thread_->isEyeTrackerStarted());
  EXPECT_FALSE(thread_->isCalibrated()) << "no calibration file yet";
  calibrateNineTargets();
  thread_->saveCalibrationFile();
  const QString profileFile = profileFolder() + "/" + kCalibrationFileName;
  EXPECT_TRUE(QFile::exists(profileFile));
  EXPECT_TRUE(QFile::exists(ravixCommonDataFolder() + "/" + kCalibrationFileName));

  std::vector<QPointF> before;
  for (const auto& point : kTestPoints) {
    before.push_back(gazeAt(point[0], point[1]));
    expectAccurate(before.back(), point, "after the calibration");
  }

  // A new run begins and is left unfinished: the applied calibration is untouched.
  thread_->initializeCalibration(9);
  const auto targets = thread_->getCalibrationTargets();
  ASSERT_FALSE(targets.empty());
  EXPECT_GT(thread_->getScore(targets.front().id, Sondrel_EYE_LEFT, false).sampleCount, 0)
      << "the applied calibration keeps its scores";
  expectAccurate(gazeAt(kTestPoints[0][0], kTestPoints[0][1]), kTestPoints[0], "during a new run");

  restart();
  EXPECT_TRUE(thread_->isCalibrated()) << "loaded from the profile's calibration file";
  for (std::size_t i = 0; i < before.size(); ++i) {
    const QPointF after = gazeAt(kTestPoints[i][0], kTestPoints[i][1]);
    expectAccurate(after, kTestPoints[i], "after the restart");
    EXPECT_NEAR(after.x(), before[i].x(), 0.01 * kScreenWidthPix) << "same accuracy, point " << i;
    EXPECT_NEAR(after.y(), before[i].y(), 0.01 * kScreenHeightPix) << "same accuracy, point " << i;
  }
}

TEST_F(DeviceCalibration, BiasMovesTheAppliedMappingAndTheNewestProfileFileIsLoaded) {
  makeThread();
  calibrateNineTargets();
  thread_->saveCalibrationFile();
  // A calibration update's bias, applied and kept in a second, newer file of the profile.
  thread_->addBias(10, 0, true);
  thread_->addBias(10, 0, false);
  thread_->applyCalibration();
  const QPointF biased = gazeAt(50, 50);
  EXPECT_NEAR(biased.x(), 0.6 * kScreenWidthPix, kToleranceXPix) << "10 % to the right";
  const QString newer = profileFolder() + "/Updated.cal";
  ASSERT_EQ(sim<SondrelCalibration_Save_t>("SondrelCalibration_Save")(
                newer.toLocal8Bit().constData(), thread_->appliedCalibrationId()),
            0);
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(newer.toStdString(), now);
  std::filesystem::last_write_time((profileFolder() + "/" + kCalibrationFileName).toStdString(),
                                   now - std::chrono::hours(1));

  restart();
  ASSERT_TRUE(thread_->isCalibrated());
  EXPECT_NEAR(gazeAt(50, 50).x(), 0.6 * kScreenWidthPix, kToleranceXPix) << "the newest file";

  std::filesystem::last_write_time(newer.toStdString(), now - std::chrono::hours(2));
  restart();
  ASSERT_TRUE(thread_->isCalibrated());
  EXPECT_NEAR(gazeAt(50, 50).x(), 0.5 * kScreenWidthPix, kToleranceXPix) << "now the older one";
}

// The profile keeps the person's calibrations; the common folder keeps a copy that any profile
// may have written last. A damaged newest file of the profile gives way to the profile's own
// older file, never to the common copy, is moved aside whole, and the log names the file in use.
// Only when none of the profile's files loads is the common copy used.
TEST_F(DeviceCalibration,
       ADamagedNewestProfileFileGivesWayToTheProfilesOlderOneBeforeTheCommonCopy) {
  makeThread();
  calibrateNineTargets();
  thread_->saveCalibrationFile();
  const QString own = profileFolder() + "/" + kCalibrationFileName;
  // The common copy: another calibration, 10 % of the screen to the left of this one.
  thread_->addBias(-10, 0, true);
  thread_->addBias(-10, 0, false);
  const QString common = ravixCommonDataFolder() + "/" + kCalibrationFileName;
  ASSERT_EQ(sim<SondrelCalibration_Save_t>("SondrelCalibration_Save")(
                common.toLocal8Bit().constData(), thread_->appliedCalibrationId()),
            0);
  const QString damaged = profileFolder() + "/Updated.cal";
  const std::string damagedBytes = "not a calibration\n";
  std::ofstream(damaged.toStdString(), std::ios::binary) << damagedBytes;
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(damaged.toStdString(), now);
  std::filesystem::last_write_time(own.toStdString(), now - std::chrono::hours(1));

  restart();
  ASSERT_TRUE(thread_->isCalibrated());
  EXPECT_NEAR(gazeAt(50, 50).x(), 0.5 * kScreenWidthPix, kToleranceXPix)
      << "the profile's own older calibration, not the common copy";
  EXPECT_FALSE(QFile::exists(damaged)) << "the damaged file is tried at every start";
  std::ifstream kept((damaged + kDamagedCalibrationFileSuffix).toStdString(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damagedBytes);
  EXPECT_TRUE(logLines().contains("Calibration in use: " + own))
      << logLines().join("\n").toStdString();

  // The profile's last calibration damaged too: now the common copy is the one left.
  std::ofstream(own.toStdString(), std::ios::binary | std::ios::trunc) << damagedBytes;
  restart();
  ASSERT_TRUE(thread_->isCalibrated());
  EXPECT_NEAR(gazeAt(50, 50).x(), 0.4 * kScreenWidthPix, kToleranceXPix) << "the common copy";
  EXPECT_TRUE(logLines().contains("Calibration in use: " + common))
      << logLines().join("\n").toStdString();
}

TEST_F(DeviceCalibration, InternalErrorsAreRetriedThreeTimesAndThenEndTheProgramWithAFailure) {
  struct Case {
    int errors;
    int warnings;
    bool ends;
  } cases[] = {{3, 3, false}, {4, 3, true}};
  for (const Case& c : cases) {
    simulate("CALIBRATE_ERRORS", std::to_string(c.errors));
    RecordingNotices notices;
    auto thread = std::make_unique<Sondrel2Thread>(notices, setup_);
    thread->initializeCalibration(5);
    const auto targets = thread->getCalibrationTargets();
    ASSERT_EQ(targets.size(), 5u);
    lookAt(targets[0].xPercent, targets[0].yPercent);
    EXPECT_EQ(thread->calibrateTarget(targets[0].id, 300, false), !c.ends) << c.errors;
    EXPECT_EQ(notices.warnings().size(), c.warnings) << c.errors;
    if (c.ends) {
      ASSERT_EQ(notices.exitCodes().size(), 1u);
      EXPECT_EQ(notices.exitCodes()[0], RavixExitCode::CalibrationKeepsFailing);
      EXPECT_EQ(notices.criticals().size(), 1) << "the person is told why";
    } else {
      EXPECT_TRUE(notices.exitCodes().empty()) << c.errors;
      thread->cancelCalibration();
    }
    thread.reset();
    simReset();
  }
}

TEST_F(DeviceCalibration, AFitWithoutDataIsAFailureAndAppliesNothing) {
  makeThread();
  thread_->initializeCalibration(16);
  EXPECT_EQ(thread_->getCalibrationTargets().size(), 16u);
  const int appliedBefore = thread_->appliedCalibrationId();
  EXPECT_FALSE(thread_->finalizeCalibration());
  EXPECT_FALSE(thread_->isCalibrated());
  EXPECT_EQ(thread_->appliedCalibrationId(), appliedBefore);
  const SondrelCalibrationScore score = thread_->getScore(1, Sondrel_EYE_LEFT, true);
  EXPECT_EQ(score.xPercent, 0.0f);
  EXPECT_EQ(score.yPercent, 0.0f);
  EXPECT_EQ(score.sampleCount, 0);
}

TEST_F(DeviceCalibration, EyeRadiiAreMeasuredFirstThenWrittenToTheProfileAndTheDevice) {
  {
    Settings profile;
    profile.setValue("Calibration/distance", 60);
  }
  makeThread();
  ASSERT_NO_FATAL_FAILURE(lookAtUntilFilmedThere(50, 50));
  thread_->setCalibrationDistance(true);
  ASSERT_GT(thread_->eyeRadiusLeft(), 0.0f);
  ASSERT_GT(thread_->eyeRadiusRight(), 0.0f);
  const QString left = QString::number(thread_->eyeRadiusLeft(), 'f', 2);
  Settings profile;
  EXPECT_EQ(profile.value("EyeTracker/ImageProcessingEyeRadiusLeft").toString(), left);
  EXPECT_NEAR(deviceValue(thread_->deviceId(), "DeviceImageProcessingEyeRadiusLeft"),
              left.toDouble(), 1e-6);
}

TEST_F(DeviceCalibration, AProfileFolderThatCannotBeMadeIsReportedAndLeavesTheDeviceUncalibrated) {
  // A file where the profile's folder belongs.
  QDir().mkpath(QString::fromStdString((folder_ / "profiles" / "Default").string()));
  QFile blocker(profileFolder());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  makeThread();
  EXPECT_TRUE(thread_->isEyeTrackerStarted()) << "the device starts all the same";
  EXPECT_FALSE(thread_->isCalibrated());
  ASSERT_FALSE(notices_.warnings().isEmpty());
  EXPECT_TRUE(notices_.warnings().at(0).contains("unable to save calibration"));
}

}  // namespace
}  // namespace ravix
