// The simulated sensor paces frames like a free-running camera: a grab waits for the next
// frame, a consumer that falls behind finds frames skipped, and a frame that cannot come within
// the time-out is a time-out.
#include "eyesim/SimulatedSensor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "OwnIpcPrefix.h"

namespace eyesim {
namespace {

class SimulatedSensorTest : public ::testing::Test {
 protected:
  // The run's prefix extended by the test's own; what the test left under it goes with it.
  platform::testing::OwnIpcPrefix prefix_{
      "t" + std::to_string(getpid()) + "_" +
      ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_"};

  static SimulatedCamera vga() { return parseCameraList("Dragonfly2 VGA").cameras.at(0); }
  static Scenario still() {
    return *parseScenario("screen 1280 1024 285 215\nfixate 50% 50% 1000\n", "t").scenario;
  }
};

TEST_F(SimulatedSensorTest, LateConsumerFindsFramesSkipped) {
  SimulatedSensor sensor(vga(), still());
  sensor.setFramePeriodMs(10.0);
  std::vector<std::uint8_t> pixels(640 * 480);
  SimulatedSensor::Frame a, b, c;
  ASSERT_TRUE(sensor.grab(1000, 1, {}, 1.0, pixels.data(), 640, &a));
  ASSERT_TRUE(sensor.grab(1000, 1, {}, 1.0, pixels.data(), 640, &b));
  // Frames lie whole periods apart (how many depends on how busy the machine is).
  EXPECT_GE(b.number, a.number + 1);
  EXPECT_NEAR(b.clockMs - a.clockMs, 10.0 * static_cast<double>(b.number - a.number), 1e-6);
  std::this_thread::sleep_for(std::chrono::milliseconds(55));
  ASSERT_TRUE(sensor.grab(1000, 1, {}, 1.0, pixels.data(), 640, &c));
  EXPECT_GE(c.number, b.number + 4);
  EXPECT_NEAR(c.clockMs - b.clockMs, 10.0 * static_cast<double>(c.number - b.number), 1e-6);
  EXPECT_NEAR(c.truth.timeMs, c.sinceOpenMs, 1e-9);
}

TEST_F(SimulatedSensorTest, FrameFurtherAwayThanTheTimeOutIsATimeOut) {
  SimulatedSensor sensor(vga(), still());
  sensor.setFramePeriodMs(2000.0);
  sensor.restart();
  std::vector<std::uint8_t> pixels(640 * 480, 7);
  SimulatedSensor::Frame f;
  EXPECT_FALSE(sensor.grab(20, 1, {}, 1.0, pixels.data(), 640, &f));
  EXPECT_EQ(pixels[0], 7);  // Nothing rendered.
}

TEST_F(SimulatedSensorTest, FaultyScenarioOpensNoSensor) {
  setenv(kScenarioVariable, "no-such-builtin", 1);
  std::string error;
  EXPECT_EQ(SimulatedSensor::open(vga(), &error), nullptr);
  EXPECT_NE(error.find("no-such-builtin"), std::string::npos);
  unsetenv(kScenarioVariable);
  EXPECT_NE(SimulatedSensor::open(vga(), &error), nullptr);
}

}  // namespace
}  // namespace eyesim
