// The calibration-data recorder for real: a user whose settings set feature flag AC109 calibrates
// a running Vistrel (the remote calibrate message, five targets, the driver playing the user on
// the simulated camera), and right after the run Vistrel has written one
// "CalibrationData<yyMMddhhmmss>.csv" in its "Calibration Data" folder: the header line, then one
// line a frame recorded while a target was sampled, in frame order, naming each of the targets.
// The file's own layout and its failures are tested with a fixture (CalibrationDataLog_test.cpp);
// this proves the running tracker feeds the recorder the calibration screen's state.
#include <gtest/gtest.h>

#include <QProcess>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TempDataFolder.h"
#include "VistrelProcess.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/X11Display.h"

namespace vistrel {
namespace {

using namespace std::chrono_literals;
using test::pollUntil;

constexpr std::size_t kFieldsPerLine = 25;  // time, target, and twelve values an eye
constexpr std::size_t kFiveTargets = 5;     // [Calibration_Style] 0

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// The files the recorder wrote in the folder.
std::vector<std::filesystem::path> CalibrationDataFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("CalibrationData", 0) == 0 && entry.path().extension() == ".csv") {
      files.push_back(entry.path());
    }
  }
  return files;
}

TEST(CalibrationDataFileTest, ACalibrationWithTheRecorderOnWritesEveryRecordedFrameAfterTheRun) {
  test::TempDataFolder data;
  setenv("SONDREL2_SIM_DEVICES", "0", 1);  // the tracker's own image processing
  ASSERT_TRUE(test::PrepareSimulatedCameraData());
  const auto vistrelFolder = data.path() / "Morvane" / "Vistrel";
  test::WriteFileBytes(vistrelFolder / "Settings_Ann.txt", "[Calibration_Style] 0\n[AC109] true\n");
  const auto calibration = vistrelFolder / "Calibration_Ann.cal";
  const auto recorded = vistrelFolder / "Calibration Data";
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";

  QProcess vistrel;
  const platform::WindowId window = test::StartVistrel(vistrel, display);
  ASSERT_NE(window, platform::kNoWindow) << "Vistrel's main window did not appear";
  EXPECT_TRUE(std::filesystem::is_directory(recorded)) << "AC109 makes the folder at the start";
  QProcess driver;
  driver.start(QString::fromStdString(std::string(BIN_DIR) + "/eyesim-calibration-driver"),
               {"--seconds", "120"});
  ASSERT_TRUE(driver.waitForStarted(10'000));
  ASSERT_EQ(platform::postWindowMessage(display, window, {platform::kAppMessageBase + 6, 0, 0}),
            platform::X11Result::Ok);
  EXPECT_TRUE(pollUntil([&] { return std::filesystem::exists(calibration); }, 100s))
      << "waited 100 s for the calibration to be written";
  // The first frame after the run writes the file.
  EXPECT_TRUE(pollUntil([&] { return !CalibrationDataFiles(recorded).empty(); }, 10s))
      << "waited 10 s after the calibration for a CalibrationData*.csv in " << recorded;
  driver.kill();
  driver.waitForFinished(5000);
  EXPECT_TRUE(test::EndVistrel(vistrel, display, window));

  const std::vector<std::filesystem::path> files = CalibrationDataFiles(recorded);
  ASSERT_EQ(files.size(), 1u) << "one run, one file";
  const std::vector<std::string> lines = Split(test::ReadFileBytes(files[0]), '\n');
  ASSERT_GT(lines.size(), kFiveTargets) << "a header and the recorded frames";
  const std::vector<std::string> header = Split(lines[0], ',');
  ASSERT_EQ(header.size(), kFieldsPerLine) << lines[0];
  EXPECT_EQ(header[0], "Time");
  EXPECT_EQ(header[1], "Target.x");
  double previousTime = -1.0;
  std::set<std::pair<int, int>> targets;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> fields = Split(lines[i], ',');
    ASSERT_EQ(fields.size(), kFieldsPerLine) << "line " << i + 1 << ": " << lines[i];
    const double time = std::stod(fields[0]);
    EXPECT_GT(time, previousTime) << "line " << i + 1 << " is no later frame: " << lines[i];
    previousTime = time;
    targets.insert({std::stoi(fields[1]), std::stoi(fields[2])});
  }
  EXPECT_EQ(targets.size(), kFiveTargets) << "every target's frames, and only targets' frames";
  std::printf("%zu frames recorded in %s\n", lines.size() - 1, files[0].filename().c_str());
}

}  // namespace
}  // namespace vistrel
