// A test fixture that gives each test its own MORVANE_IPC_PREFIX, so that the shared block and
// the named objects of tests running side by side (and of a real tracker) never meet. Peers
// started by the test inherit the prefix.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "OwnIpcPrefix.h"

class IpcPrefixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    prefix_ = platform::testing::runPrefixFollowedBy("t" + std::to_string(getpid()) + "_" +
                                                     info->name() + "_");
    setenv("MORVANE_IPC_PREFIX", prefix_.c_str(), 1);
  }

  std::string prefix_;
};
