// Test fixture of the device library tests: a fresh library state for each test (every device
// stopped and forgotten, the SONDREL2_SIM_* environment read again), a scratch folder of the
// test's own, and helpers for the calls every test makes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "OwnIpcPrefix.h"
#include "sondrel2/Sondrel2.h"

class SimulatedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    folder_ = std::filesystem::temp_directory_path() /
              ("sondrel2_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    ::setenv("MORVANE_DATA_DIR", folder_.c_str(), 1);
    prefix_.emplace("t" + std::to_string(::getpid()) + "_" + name + "_");
    for (const char* variable : kVariables) ::unsetenv(variable);
    // A scenario an earlier test of this program chose lies in that test's removed folder.
    ::unsetenv("EYESIM_SCENARIO");
    ::setenv("SONDREL2_SIM_START_DELAY_MS", "0", 1);
    SondrelSim_Reset();
  }

  void TearDown() override {
    SondrelSim_Reset();
    prefix_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Sets a test-control variable and makes the library read the environment again.
  static void simulate(const char* name, const std::string& value) {
    ::setenv((std::string("SONDREL2_SIM_") + name).c_str(), value.c_str(), 1);
    SondrelSim_Reset();
  }

  static std::vector<int> devices() {
    int ids[128];
    int count = 128;
    EXPECT_EQ(SondrelDevice_Enumerate(&count, ids), 0);
    return std::vector<int>(ids, ids + count);
  }

  static int newSettings() {
    int settings = 0;
    EXPECT_EQ(SondrelSettings_Create(0, &settings), 0);
    return settings;
  }

  std::string path(const std::string& file) const { return (folder_ / file).string(); }

  static constexpr const char* kVariables[] = {"SONDREL2_SIM_DEVICES",
                                               "SONDREL2_SIM_MODEL",
                                               "SONDREL2_SIM_FPS",
                                               "SONDREL2_SIM_START_DELAY_MS",
                                               "SONDREL2_SIM_START_RESULT",
                                               "SONDREL2_SIM_REGISTERS",
                                               "SONDREL2_SIM_CALIBRATE_ERRORS",
                                               "SONDREL2_SIM_NOISE",
                                               "SONDREL2_SIM_STOP_DELAY_MS",
                                               "SONDREL2_SIM_FRAME_DELAY_MS",
                                               "SONDREL2_SIM_FRAME_HOLD_MS",
                                               "SONDREL2_SIM_FRAME_HOLD_THREAD",
                                               "SONDREL2_SIM_LOG_FILE"};

  std::filesystem::path folder_;
  // The run's prefix extended by the test's own; what the test left under it goes with it.
  std::optional<platform::testing::OwnIpcPrefix> prefix_;
};
