// The control channel lets another process steer the simulated user: where to look, when to
// close the eyes, where to hold the head. Each test runs under its own MORVANE_IPC_PREFIX.
#include "eyesim/ControlChannel.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ChildExit.h"
#include "OwnIpcPrefix.h"
#include "eyesim/Simulator.h"
#include "platform/Clock.h"

namespace eyesim {
namespace {

class ControlChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = std::make_unique<platform::testing::OwnIpcPrefix>(
        "t" + std::to_string(getpid()) + "_" +
        ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_");
  }
  void TearDown() override { prefix_.reset(); }

  std::unique_ptr<platform::testing::OwnIpcPrefix> prefix_;

  // Runs `body` in a forked child that opens its own channel; returns its exit status.
  template <typename Body>
  int inChild(Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
      std::unique_ptr<ControlChannel> channel = ControlChannel::open();
      if (channel == nullptr) _exit(3);
      body(*channel);
      _exit(0);
    }
    return platform::testing::childExitCode(pid).value_or(-1);
  }

  static Scenario stillScenario() {
    Scenario s =
        *parseScenario("jitter 0\nscreen 1280 1024 285 215\nfixate 100 100 5000\n", "t").scenario;
    return s;
  }
};

TEST_F(ControlChannelTest, AnotherProcessMakesTheUserLookCloseTheEyesAndHoldTheHead) {
  // The simulated user's process keeps the section open while the driver comes and goes.
  Simulator sim(stillScenario(), CameraModel(), true);
  const double now = platform::nowMs();
  EXPECT_NEAR(sim.userState(1000, now).gazePix.x, 100.0, 1e-9);

  ASSERT_EQ(inChild([](ControlChannel& c) {
              c.lookAt(900, 700);
              c.closeEyes(400);
              c.holdHead({5, 6, 7});
            }),
            0);
  const double sent = platform::nowMs();
  // A saccade from where the eyes were, over within a few hundred milliseconds.
  const UserState start = sim.userState(1000, sent);
  EXPECT_NEAR(start.gazePix.x, 100.0, 1.0);
  const UserState after = sim.userState(1300, sent + 300);
  EXPECT_NEAR(after.gazePix.x, 900.0, 1e-6);
  EXPECT_NEAR(after.gazePix.y, 700.0, 1e-6);
  EXPECT_EQ(after.headOffsetMm.z, 7.0);
  // Closed during the 400 ms from the command on, open after them.
  const double closedAt = ControlChannel::open()->read().closeFromMs;
  EXPECT_GT(sim.userState(1200, closedAt + 200).lidClosure[0], 0.99);
  EXPECT_EQ(sim.userState(1600, closedAt + 600).lidClosure[1], 0.0);

  ASSERT_EQ(inChild([](ControlChannel& c) {
              c.followScenario();
              c.releaseHead();
            }),
            0);
  const UserState back = sim.userState(1000, platform::nowMs());
  EXPECT_NEAR(back.gazePix.x, 100.0, 1e-9);
  EXPECT_EQ(back.headOffsetMm.z, 0.0);
}

TEST_F(ControlChannelTest, CommandsNoScenarioCouldHoldAreIgnored) {
  Simulator sim(stillScenario(), CameraModel(), true);
  ASSERT_EQ(inChild([](ControlChannel& c) {
              c.lookAt(std::nan(""), 1e300);
              c.holdHead({1e9, 0, 0});
            }),
            0);
  const UserState user = sim.userState(1000, platform::nowMs() + 1000);
  EXPECT_NEAR(user.gazePix.x, 100.0, 1e-9);
  EXPECT_EQ(user.headOffsetMm.x, 0.0);
  std::vector<std::uint8_t> pixels(1280 * 960);
  const FrameTruth t = sim.render(1000, platform::nowMs(), 0, 1, {}, 1.0, pixels.data(), 1280);
  EXPECT_TRUE(t.eyes[0].pupilInFrame);
}

TEST_F(ControlChannelTest, SimulatorsOfAnotherRunAreNotSteered) {
  Simulator sim(stillScenario(), CameraModel(), true);
  const platform::testing::OwnIpcPrefix anotherRun(prefix_->prefix() + "another_run_");
  ASSERT_EQ(inChild([](ControlChannel& c) { c.lookAt(900, 700); }), 0);
  EXPECT_NEAR(sim.userState(1000, platform::nowMs() + 1000).gazePix.x, 100.0, 1e-9);
}

TEST_F(ControlChannelTest, ReadsAreConsistentWhileAnotherProcessWrites) {
  std::unique_ptr<ControlChannel> reader = ControlChannel::open();
  ASSERT_NE(reader, nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    std::unique_ptr<ControlChannel> writer = ControlChannel::open();
    for (int i = 1; i <= 20000; ++i) writer->lookAt(i, i);
    _exit(0);
  }
  int mismatches = 0;
  for (int i = 0; i < 20000; ++i) {
    const ControlCommand c = reader->read();
    if (c.gazePix.x != c.gazePix.y) ++mismatches;
  }
  EXPECT_EQ(platform::testing::childExitCode(pid), 0) << "the writer did not end";
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(reader->read().gazePix.x, 20000.0);
}

}  // namespace
}  // namespace eyesim
