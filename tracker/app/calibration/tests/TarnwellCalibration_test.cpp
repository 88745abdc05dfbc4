// Tarnwell, started as its own process, calibrates through the exchange library's request box
// against this test playing the tracker (owner of the shared block, with a frame thread whose
// simulated eyes look at the target Tarnwell shows on the screen); the tracker's server of the
// ring's calibration messages then writes the applied calibration into the user's file on
// Tarnwell's message 14, and a tracker that starts again and loads the file maps the eyes as the
// calibration did.
#include <SondrelAPI.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "CalibrationEngine.h"
#include "CalibrationMessageServer.h"
#include "FakeCalibrationEngine.h"
#include "ScreenWatchingUser.h"
#include "TempDataFolder.h"

namespace vistrel {
namespace {

// The simulated eye vectors of a user looking at screen point (x, y); the right eye sees a
// little differently from the left.
CalibrationImageData EyesLookingAt(double x, double y) {
  CalibrationImageData data{};
  data.left = {(x - 640.0) / 2000.0, (y - 512.0) / 2000.0, true, {}};
  data.right = {(x - 600.0) / 1800.0, (y - 500.0) / 2100.0, true, {}};
  return data;
}

// The tracker's frame thread: one frame every 5 ms of the eyes of a user who looks at the target
// on the screen, or at the screen's centre while none is there.
class SimulatedFrameThread {
 public:
  explicit SimulatedFrameThread(const test::ScreenWatchingUser& user)
      : user_(user), thread_([this] { Run(); }) {}
  ~SimulatedFrameThread() {
    running_ = false;
    thread_.join();
  }

 private:
  void Run() {
    while (running_) {
      const LPoint look = user_.lookingAt().value_or(LPoint{640, 512});
      Calibrate_SendImageData(EyesLookingAt(look.x, look.y));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  const test::ScreenWatchingUser& user_;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

TEST(TarnwellCalibrationTest,
     TarnwellCalibratesThroughTheRequestBoxAndTheSavedResultSurvivesARestart) {
  test::TempDataFolder data;
  ASSERT_TRUE(CreateNamedMutex()) << "this test plays the tracker";
  ASSERT_TRUE(SetCalibrationOptions(5, 0));  // five targets, 500 ms each
  ProcessingOptions processing{};
  ASSERT_TRUE(GetProcessingOptions(&processing));
  processing.Processing_EyesToProcess = 2;  // both eyes
  ASSERT_TRUE(SetProcessingOptions(processing));
  ExchangeCalibrationEngine engine;
  test::RecordingDeviceFiles deviceFiles;
  const UserCalibrations calibrations(data.path(), engine, deviceFiles);
  const std::filesystem::path file = data / "Calibration_Ann.cal";
  CalibrationMessageServer server(calibrations, "Ann");

  int exitCode = -1;
  {
    int argc = 1;
    char name[] = "vistrel_tarnwell_calibration_test";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    const test::ScreenWatchingUser user;
    SimulatedFrameThread frames(user);
    QProcess tarnwell;
    tarnwell.start(TARNWELL_PATH, {});
    ASSERT_TRUE(tarnwell.waitForStarted(10000));
    // The user-interface thread lets the user look while Tarnwell runs.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!tarnwell.waitForFinished(10) && std::chrono::steady_clock::now() < giveUp) {
      QGuiApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_EQ(tarnwell.state(), QProcess::NotRunning) << "Tarnwell did not finish";
    exitCode = tarnwell.exitCode();
    EXPECT_EQ(exitCode, 0) << tarnwell.readAllStandardError().toStdString();
  }
  ASSERT_EQ(exitCode, 0);
  EXPECT_TRUE(Calibrate_CurrentLeftValid());
  EXPECT_TRUE(Calibrate_CurrentRightValid());
  EXPECT_LT(Calibrate_CurrentLeftScore(), 5.0) << "the simulated eyes are linear in the gaze";

  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(std::filesystem::exists(file)) << "the applied calibration was not saved in 10 s";

  // A new start: nothing applied until the user's file is loaded.
  Calibrate_ReadData((data / "none.cal").c_str(), kUserCalibrationFileTag);
  ASSERT_FALSE(Calibrate_CurrentLeftValid());
  Calibrate_ReadData(file.c_str(), kUserCalibrationFileTag);
  ASSERT_TRUE(Calibrate_CurrentLeftValid());
  for (const auto& [x, y] : {std::pair{300.0, 400.0}, std::pair{1000.0, 800.0}}) {
    const CalibrationImageData eyes = EyesLookingAt(x, y);
    std::int32_t leftX = 0, leftY = 0, rightX = 0, rightY = 0;
    InterpolateLeft(eyes.left.x, eyes.left.y, leftX, leftY);
    InterpolateRight(eyes.right.x, eyes.right.y, rightX, rightY);
    const double tolerancePix = 5.0;
    EXPECT_NEAR(leftX, x, tolerancePix);
    EXPECT_NEAR(leftY, y, tolerancePix);
    EXPECT_NEAR(rightX, x, tolerancePix);
    EXPECT_NEAR(rightY, y, tolerancePix);
  }
}

}  // namespace
}  // namespace vistrel
