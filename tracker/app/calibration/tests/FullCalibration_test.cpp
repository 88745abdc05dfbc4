// The whole calibration for real: Vistrel runs its own image processing on the simulated
// camera, another program asks it to calibrate (the remote calibrate message), and the driver
// plays the user, looking at each target it finds on the screen through eyesim's control
// channel. The calibration is written to the user's calibration file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "TempDataFolder.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace vistrel {
namespace {

using Clock = std::chrono::steady_clock;

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto giveUp = Clock::now() + limit;
  while (!done() && Clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return done();
}

TEST(FullCalibrationTest, TheSimulatedUserCalibratesVistrelOnTheSimulatedCamera) {
  test::TempDataFolder data;
  const std::string prefix = "t" + std::to_string(::getpid()) + "_full_";
  setenv("MORVANE_IPC_PREFIX", prefix.c_str(), 1);
  setenv("SONDREL2_SIM_DEVICES", "0", 1);  // the tracker's own image processing
  const std::string bin = BIN_DIR;
  ASSERT_EQ(QProcess::execute(QString::fromStdString(bin + "/vistrel-prepare-data"),
                              {"--user", "Ann", "--camera", "Dragonfly2 DR2-13S2M", "--lens-mm",
                               "16", "--distance-cm", "55"}),
            0);
  const auto file = data.path() / "Morvane" / "Vistrel" / "Calibration_Ann.cal";

  QProcess vistrel;
  vistrel.start(QString::fromStdString(bin + "/Vistrel"), {});
  ASSERT_TRUE(vistrel.waitForStarted(10000));
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  platform::WindowId window = platform::kNoWindow;
  ASSERT_TRUE(WaitFor(
      [&] {
        window = platform::findTopLevelWindowByTitle(display, "Vistrel");
        return window != platform::kNoWindow;
      },
      std::chrono::seconds(30)))
      << "Vistrel's main window did not appear";

  QProcess driver;
  driver.start(QString::fromStdString(bin + "/eyesim-calibration-driver"), {"--seconds", "150"});
  ASSERT_TRUE(driver.waitForStarted(10000));
  ASSERT_EQ(platform::postWindowMessage(display, window, {platform::kAppMessageBase + 6, 0, 0}),
            platform::X11Result::Ok);

  EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(file); }, std::chrono::seconds(120)))
      << "no calibration was written";
  EXPECT_GT(std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0u, 0u);

  // The remote end message ends the program in order.
  platform::postWindowMessage(display, window, {platform::kAppMessageBase + 9, 0, 0});
  EXPECT_TRUE(vistrel.waitForFinished(30000)) << "Vistrel did not end on the end message";
  if (vistrel.state() != QProcess::NotRunning) vistrel.kill();
  driver.kill();
  driver.waitForFinished(5000);
  vistrel.waitForFinished(5000);
}

}  // namespace
}  // namespace vistrel
