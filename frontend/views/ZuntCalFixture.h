// Test fixture of the calibration screen: the device thread on the simulated device (a user who
// keeps the head still and looks where the test says, or closes the eyes), a profile with quick
// targets (0.2 s, instant moves, no sounds), the screen over the whole test display, and a way to
// the device that can make single answers fail or hang while everything else reaches the device.
#pragma once

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include "Settings.h"
#include <QSignalSpy>
#include <deque>
#include <functional>
#include <optional>

#include "DeviceThreadFixture.h"
#include "RavixDataFolder.h"
#include "ZuntCal.h"
#include "ZuntCalDevice.h"
#include "eyesim/ControlChannel.h"

namespace ravix {

// The device as the screen sees it, with answers a test can replace.
class ScriptedDevice : public ZuntCalDevice {
 public:
  using ZuntCalDevice::ZuntCalDevice;

  // Statuses given, one each, in place of the device's own final answers ("still collecting"
  // is passed through, so the timing stays the device's).
  std::deque<int> statuses;
  // The device never ends a collection.
  bool stuck = false;
  bool failFinalize = false;
  bool noTargets = false;
  std::optional<std::vector<SondrelCalibrationTarget>> missing;
  // The frame loop is not started: the test hands the frames in itself.
  bool framesByHand = false;
  // The run is scored as one the person made looking at each target (an offset of
  // `scriptedOffsetPercent` at every target, both eyes with data): the simulated user of most of
  // these tests looks at the centre throughout, which no calibration fits. False: the device's
  // own scores.
  bool scriptedScores = true;
  float scriptedOffsetPercent = 0.2f;
  // Offsets for the next runs, one taken at each run's start in place of scriptedOffsetPercent.
  std::deque<float> runOffsetsPercent;

  // Called as the screen asks the device to collect a target, before the device starts.
  std::function<void(int targetId)> beforeCollecting;

  int cancels = 0;
  int saves = 0;
  struct Bias {
    double dx;
    double dy;
    bool firstEye;
  };
  std::vector<Bias> biases;

  void initializeCalibration(int pointCount) override {
    if (!runOffsetsPercent.empty()) {
      scriptedOffsetPercent = runOffsetsPercent.front();
      runOffsetsPercent.pop_front();
    }
    ZuntCalDevice::initializeCalibration(pointCount);
  }
  std::vector<SondrelCalibrationTarget> getCalibrationTargets() override {
    if (noTargets) return {};
    return ZuntCalDevice::getCalibrationTargets();
  }
  void calibrateTarget(int targetId, int durationMs) override {
    if (beforeCollecting) beforeCollecting(targetId);
    ZuntCalDevice::calibrateTarget(targetId, durationMs);
  }
  int getTargetStatus(int targetId) override {
    if (stuck) return Sondrel_TARGET_CALIBRATING;
    const int status = ZuntCalDevice::getTargetStatus(targetId);
    if (status == Sondrel_TARGET_CALIBRATING || statuses.empty()) return status;
    const int scripted = statuses.front();
    statuses.pop_front();
    return scripted;
  }
  std::vector<SondrelCalibrationTarget> getCalibrationStatus(
      const std::vector<SondrelCalibrationTarget>& targets) override {
    if (missing) return *missing;
    return ZuntCalDevice::getCalibrationStatus(targets);
  }
  SondrelCalibrationScore getScore(int targetId, SondrelEyeType eye) override {
    if (!scriptedScores) return ZuntCalDevice::getScore(targetId, eye);
    return SondrelCalibrationScore{scriptedOffsetPercent, scriptedOffsetPercent, 10};
  }
  bool finalizeCalibration() override {
    if (!failFinalize) return ZuntCalDevice::finalizeCalibration();
    ZuntCalDevice::cancelCalibration();  // what the device thread does when the fit fails
    return false;
  }
  void cancelCalibration() override {
    ++cancels;
    ZuntCalDevice::cancelCalibration();
  }
  void saveCalibrationFile() override {
    ++saves;
    ZuntCalDevice::saveCalibrationFile();
  }
  void addBias(double dx, double dy, bool firstEye) override {
    biases.push_back({dx, dy, firstEye});
    ZuntCalDevice::addBias(dx, dy, firstEye);
  }
  void startEyeData() override {
    if (!framesByHand) ZuntCalDevice::startEyeData();
  }
};

class ZuntCalTest : public DeviceThreadTest {
 protected:
  // Room for a 16-target run with its finish on a busy machine.
  static constexpr int kRunDeadlineMs = 60000;

  void SetUp() override {
    DeviceThreadTest::SetUp();
    control_ = eyesim::ControlChannel::open();
    ASSERT_NE(control_, nullptr);
    Settings settings;
    settings.setValue("Calibration/targetTime", 0.2);
    settings.setValue("Calibration/inbetween_targets_speed", 0.0);
    settings.setValue("Calibration/use_sounds", false);
    settings.setValue("Calibration/type", "5 Point");
    settings.setValue("Orrin/blocking_calibration", deviceBlocksWhileCollecting());
    settings.sync();
    makeThread();
    ASSERT_TRUE(thread_->isEyeTrackerStarted());
  }

  void TearDown() override {
    screen_.reset();
    control_.reset();
    DeviceThreadTest::TearDown();
  }

  // The simulated model collects in the calibrate call itself unless the profile says
  // otherwise (the device thread reads it when the device starts).
  virtual bool deviceBlocksWhileCollecting() const { return true; }

  static QRect displayRect() { return QGuiApplication::primaryScreen()->geometry(); }

  // The screen over the whole display; `device` replaces the plain way to the device thread.
  ScriptedDevice& makeScreen() {
    auto device = std::make_unique<ScriptedDevice>(thread_.get());
    ScriptedDevice& scripted = *device;
    screen_ = std::make_unique<ZuntCal>(displayRect(), std::move(device));
    return scripted;
  }

  void setCalibrationType(const char* type) {
    Settings settings;
    settings.setValue("Calibration/type", type);
    settings.sync();
  }

  void startRun() {
    screen_->show();
    screen_->startCalibration();
  }

  // A full run with the user looking at the centre, up to the screen closing by itself.
  void calibrate() {
    startRun();
    ASSERT_TRUE(waitFor([&] { return !screen_->isVisible(); }, kRunDeadlineMs,
                        "the calibration run to end"));
    ASSERT_TRUE(thread_->isCalibrated());
  }

  // The device thread started anew on the device with no calibration in force and none saved
  // (in the profile or shared).
  void restartUncalibrated() {
    screen_.reset();
    thread_.reset();
    for (const QString& folder : {profileFolder(), ravixCommonDataFolder()}) {
      QFile::remove(folder + "/" + kCalibrationFileName);
    }
    simReset();
    makeThread();
    ASSERT_TRUE(thread_->isEyeTrackerStarted());
    ASSERT_FALSE(thread_->isCalibrated());
  }

  // The calibration file the device thread saves in the profile's folder (empty when none).
  QByteArray savedCalibration() const {
    QFile file(profileFolder() + "/" + kCalibrationFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // A dwell of the person's eye completed at `pos` (desktop pixels), as the hook thread reports it.
  void dwellAt(QPointF pos) {
    screen_->handleHook(pos.toPoint(), 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                        HAKMAR_SOURCE_EYE);
  }

  void lookAt(double xPercent, double yPercent) {
    const QRect display = displayRect();
    control_->lookAt(xPercent * display.width() / 100.0, yPercent * display.height() / 100.0);
  }

  std::unique_ptr<eyesim::ControlChannel> control_;
  std::unique_ptr<ZuntCal> screen_;
};

// The device collects while the calibrate call has returned, as devices without their own
// blocking setting do: the person can look and press keys during the collection.
class ZuntCalNonBlockingTest : public ZuntCalTest {
 protected:
  bool deviceBlocksWhileCollecting() const override { return false; }
};

}  // namespace ravix
