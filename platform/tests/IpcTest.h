// Test support for the named sections and kernel objects: a fixture that gives each test its
// own MORVANE_IPC_PREFIX (tests run in parallel and beside real programs), helpers that start
// the ipc_helper process, and names of results for readable assertions.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "IpcResultNames.h"
#include "platform/IpcName.h"
#include "platform/IpcTypes.h"

namespace platform::testing {

// A helper process (ipc_helper) sharing the calling test's prefix.
inline std::unique_ptr<ChildProcess> startHelper() {
  return std::make_unique<ChildProcess>(besideThisProgram("platform_ipc_helper"),
                                        std::vector<std::string>{});
}

class IpcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    prefix_ = "t" + std::to_string(getpid()) + "_" + info->name() + "_";
    setenv(kIpcPrefixVariable, prefix_.c_str(), 1);
  }
  // A holder that was killed leaves its object's file behind (the next user would find it stale
  // and start afresh); this removes what the test left.
  void TearDown() override {
    unsetenv(kIpcPrefixVariable);
    std::error_code error;
    for (const std::filesystem::path& folder :
         {ipcObjectFolder(), std::filesystem::path("/dev/shm")}) {
      for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().filename().string().starts_with(prefix_)) {
          std::filesystem::remove(entry.path(), error);
        }
      }
    }
  }

  const std::string& prefix() const { return prefix_; }

 private:
  std::string prefix_;
};

}  // namespace platform::testing
