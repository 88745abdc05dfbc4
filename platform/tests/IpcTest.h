// Test support for the named sections and kernel objects: a fixture that gives each test its
// own MORVANE_IPC_PREFIX (OwnIpcPrefix: tests run in parallel and beside real programs), helpers
// that start the ipc_helper process, and names of results for readable assertions.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "IpcLeftovers.h"
#include "IpcResultNames.h"
#include "OwnIpcPrefix.h"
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
    prefix_ =
        std::make_unique<OwnIpcPrefix>("t" + std::to_string(getpid()) + "_" + info->name() + "_");
  }
  // A holder that was killed leaves its object's file behind; this removes what the test left.
  void TearDown() override { prefix_.reset(); }

  const std::string& prefix() const { return prefix_->prefix(); }

 private:
  std::unique_ptr<OwnIpcPrefix> prefix_;
};

}  // namespace platform::testing
