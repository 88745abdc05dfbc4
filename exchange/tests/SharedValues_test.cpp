// The small shared values as a client program sees them through the exports: the senders'
// messages, the value slots, the GPIO switches, the eye-control state and the serial number.
#include <gtest/gtest.h>

#include <string>

#include "IpcPrefixTest.h"
#include "PeerProcess.h"

namespace {

class SharedValuesTest : public IpcPrefixTest {};

TEST_F(SharedValuesTest, EachSenderPutsItsMessageOnTheRing) {
  struct Case {
    const char* command;
    const char* message;
  };
  const Case cases[] = {
      {"SetMWState 3", "1 1 3 0"},      {"SetEnableEyeControl", "1 7 0 0"},
      {"SetEyeControl 1", "1 7 0 0"},   {"ResetEnableEyeControl", "1 8 0 0"},
      {"SetEyeControl 0", "1 8 0 0"},   {"ExitVistrel", "1 9 0 0"},
      {"MoveLeftRight", "1 10 0 0"},    {"MoveUpDown", "1 11 0 0"},
      {"ToggleLargeImage", "1 12 0 0"}, {"InternalCalibration1", "1 13 0 0"},
      {"ShowLargeImage", "1 16 0 0"},   {"HideLargeImage", "1 17 0 0"},
      {"ResetDistance", "1 18 0 0"},
  };
  PeerProcess client;
  ASSERT_TRUE(client.started());
  for (const Case& c : cases) {
    client.call(c.command);
    EXPECT_EQ(client.call("PopDllMessage"), c.message) << c.command;
  }
  client.call("ExitVistrel");
  EXPECT_EQ(client.call("PopDllMessageDiscarding"), "1");
  EXPECT_EQ(client.call("PopDllMessageDiscarding"), "0");
}

TEST_F(SharedValuesTest, SlotIndicesOfAnySignAddressOneOfFiftySlots) {
  struct Case {
    int setIndex;
    int getIndex;
  };
  const Case cases[] = {{53, 3},          {-1, 49}, {-50, 0}, {-2147483647 - 1, 2},
                        {2147483647, 47}, {149, 49}};
  PeerProcess client;
  ASSERT_TRUE(client.started());
  int value = 1;
  for (const Case& c : cases) {
    const std::string index = std::to_string(c.setIndex);
    const std::string expected = std::to_string(value) + ".5";
    client.call("SetDoubleValue " + index + " " + expected);
    client.call("SetLongValue " + index + " " + std::to_string(value));
    EXPECT_EQ(client.call("GetDoubleValue " + std::to_string(c.getIndex)), expected) << index;
    EXPECT_EQ(client.call("GetLongValue " + std::to_string(c.getIndex)), std::to_string(value))
        << index;
    ++value;
  }
}

TEST_F(SharedValuesTest, GpioRequestsKeepTurnOnOrTurnOffEachSwitch) {
  PeerProcess client;
  ASSERT_TRUE(client.started());
  EXPECT_EQ(client.call("GetCustomGPIO"), "1 0 0 0");
  ASSERT_EQ(client.call("SetCustomGPIO 1 0 1"), "1");
  EXPECT_EQ(client.call("GetCustomGPIO"), "1 1 0 1");
  ASSERT_EQ(client.call("SetCustomGPIO 0 1 2"), "1");
  EXPECT_EQ(client.call("GetCustomGPIO"), "1 1 1 0");
  ASSERT_EQ(client.call("SetCustomGPIO -1 0 0"), "1");
  EXPECT_EQ(client.call("GetCustomGPIO"), "1 0 1 0");
}

TEST_F(SharedValuesTest, EyeControlFollowsOnlyTheTrackersWord) {
  PeerProcess tracker;
  PeerProcess client;
  ASSERT_TRUE(tracker.started() && client.started());
  ASSERT_EQ(tracker.call("CreateNamedMutex"), "1");
  EXPECT_EQ(client.call("GetEyeControl"), "0");
  tracker.call("SetEyeControlState 1");
  EXPECT_EQ(client.call("GetEyeControl"), "1");
  client.call("SetEyeControl 0");
  EXPECT_EQ(client.call("GetEyeControl"), "1") << "a client only asks, with message 8";
  EXPECT_EQ(tracker.call("PopDllMessage"), "1 8 0 0");
}

TEST_F(SharedValuesTest, SerialNumberComesFromTheRunningTrackerOrElseTheBus) {
  // No camera on the bus (whether or not the FlyCapture library is there).
  const std::vector<std::pair<std::string, std::string>> noCamera = {{"EYESIM_CAMERAS", "none"}};
  PeerProcess client(noCamera);
  ASSERT_TRUE(client.started());
  client.call("SetSerialNumber 1234");
  EXPECT_EQ(client.call("GetSerialNumber"), "0 0") << "no tracker: the cache is not asked";

  PeerProcess tracker(noCamera);
  ASSERT_TRUE(tracker.started());
  ASSERT_EQ(tracker.call("CreateNamedMutex"), "1");
  EXPECT_EQ(client.call("GetSerialNumber"), "0 0") << "tracker published nothing";
  tracker.call("SetSerialNumber 1234");
  EXPECT_EQ(client.call("GetSerialNumber"), "1 1234");
}

// The tracker reads the switches on its frame thread without the mutex: each reading is one word
// a setter stored whole, never a mix of two settings, also with a setter thread in the same
// process (ThreadSanitizer, which runs this program too, sees any plain read beside the store).
TEST_F(SharedValuesTest, TheTrackerReadsTheSwitchesWholeWhileAThreadOfItsOwnSetsThem) {
  PeerProcess tracker;
  ASSERT_TRUE(tracker.started());
  tracker.call("SetAsInternal 1");
  EXPECT_EQ(tracker.call("ReadSwitchesWhileAThreadSetsThem 100000", 60000), "0");
  EXPECT_TRUE(tracker.exit()) << "the tracker peer ended with an error (a race report?)";
}

}  // namespace
