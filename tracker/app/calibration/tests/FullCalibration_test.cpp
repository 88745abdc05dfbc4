// The whole calibration for real: Vistrel runs its own image processing on the simulated
// camera, and the driver plays the user, looking at each target it finds on the screen through
// eyesim's control channel. Tarnwell, the animated calibration, calibrates a running Vistrel
// through the request box, and Vistrel keeps that calibration for its next start. The test has
// its own shared block (its process id as prefix, which Vistrel and the helpers inherit). The
// calibration that another program asks for with the remote calibrate message, the file it writes
// and the accuracy of the cursor afterwards are tested with the restarts that must keep them
// (CalibrationAfterRestart_test.cpp); another program's zoom-box and end messages, which need no
// user, in RemoteZoomBoxMessages_test.cpp. The user's settings ask for nine targets, which
// Tarnwell takes from the running tracker: how many targets makes no difference to what is
// proven here, and each one more is played in real time.
#include <SondrelAPI.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "SimulatedUserPriority.h"
#include "TempDataFolder.h"
#include "VistrelProcess.h"
#include "platform/x11/X11Display.h"

namespace vistrel {
namespace {

using test::EndVistrel;
using test::FavourTheSimulatedUser;
using test::StartVistrel;

// The largest score of a calibration Tarnwell leaves in force, in mm: Tarnwell's own limit of a
// good calibration, above which it redoes the worst target (and keeps a previous calibration).
constexpr double kTarnwellScoreLimitMm = 20.0;

TEST(FullCalibrationTest,
     TarnwellCalibratesTheRunningVistrelAndTheCalibrationIsLoadedAfterARestart) {
  test::TempDataFolder data;
  setenv("SONDREL2_SIM_DEVICES", "0", 1);
  const std::string bin = BIN_DIR;
  ASSERT_TRUE(test::PrepareSimulatedCameraData());
  test::WriteFileBytes(data.path() / "Morvane" / "Vistrel" / "Settings_Ann.txt",
                       "[Calibration_Style] 1\n");
  const auto file = data.path() / "Morvane" / "Vistrel" / "Calibration_Ann.cal";
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";

  {
    QProcess vistrel;
    const platform::WindowId window = StartVistrel(vistrel, display);
    ASSERT_NE(window, platform::kNoWindow) << "Vistrel's main window did not appear";
    QProcess driver;
    driver.start(QString::fromStdString(bin + "/eyesim-calibration-driver"), {"--seconds", "150"});
    ASSERT_TRUE(driver.waitForStarted(10000));
    FavourTheSimulatedUser(driver);
    QProcess tarnwell;
    tarnwell.start(QString::fromStdString(bin + "/Tarnwell/Tarnwell"), {});
    ASSERT_TRUE(tarnwell.waitForFinished(120000));
    EXPECT_EQ(tarnwell.exitCode(), 0) << tarnwell.readAllStandardError().toStdString();
    std::printf("%s", tarnwell.readAllStandardOutput().constData());  // its scores
    EXPECT_TRUE(
        test::pollUntil([&] { return std::filesystem::exists(file); }, std::chrono::seconds(10)))
        << "Vistrel did not keep the calibration Tarnwell applied";
    driver.kill();
    driver.waitForFinished(5000);
    EXPECT_TRUE(EndVistrel(vistrel, display, window));
  }
  ASSERT_TRUE(std::filesystem::exists(file));
  // This test process links the exchange library and keeps the shared block mapped, so the block
  // itself outlives the first tracker; the restarted tracker rebuilds its contents when it
  // becomes the tracker (no calibration applied), so what it applies comes from the file.

  QProcess vistrel;
  const platform::WindowId window = StartVistrel(vistrel, display);
  ASSERT_NE(window, platform::kNoWindow);
  EXPECT_TRUE(Calibrate_CurrentLeftValid() || Calibrate_CurrentRightValid())
      << "the restarted tracker loaded the user's calibration";
  EXPECT_LT(Calibrate_CurrentLeftScore(), kTarnwellScoreLimitMm);
  EXPECT_TRUE(EndVistrel(vistrel, display, window));
}

}  // namespace
}  // namespace vistrel
