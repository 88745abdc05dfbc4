// Tests of the calibration functions of libSondrelAPI.so as programs use them: a tracker
// process runs a whole calibration, saves and loads it; a client process beside the tracker is
// refused its engine but may move its bias. Each scenario runs in calibration_client, a program
// that links only the library, with this test's own IPC prefix and data folder. The screen is
// the test display's (label x11).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "OwnIpcPrefix.h"

namespace {

namespace fs = std::filesystem;

class CalibrationExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    prefix =
        platform::testing::runPrefixFollowedBy("t" + std::to_string(getpid()) + "_" + name + "_");
    folder = fs::path(::testing::TempDir()) / ("calibration_exports_" + prefix);
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Runs the client with `scenario` (and `argument`); returns its exit code, -1 when it did
  // not end within a minute (it is killed then). Its output lands in `output`.
  int runClient(const std::string& scenario, const std::string& argument = "") {
    const fs::path log = folder / "client.log";
    const pid_t child = fork();
    if (child == 0) {
      setenv("MORVANE_IPC_PREFIX", prefix.c_str(), 1);
      setenv("MORVANE_DATA_DIR", folder.c_str(), 1);
      if (!freopen(log.c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0) _exit(126);
      execl(CALIBRATION_CLIENT_PATH, "calibration_client", scenario.c_str(),
            argument.empty() ? nullptr : argument.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > giveUp) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        status = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(log);
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  std::string prefix;
  fs::path folder;
  std::string output;
};

TEST_F(CalibrationExportsTest, ACompleteCalibrationMapsTheEyesAndReadsBackBitForBit) {
  EXPECT_EQ(runClient("tracker-calibrates", folder.string()), 0) << output;
}

TEST_F(CalibrationExportsTest, AClientBesideTheTrackerIsRefusedItsEngineButMovesItsBias) {
  EXPECT_EQ(runClient("tracker-with-client"), 0) << output;
}

}  // namespace
