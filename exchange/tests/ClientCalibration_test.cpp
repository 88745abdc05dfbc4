// A client program calibrates through the *Ex functions against a process that plays the
// tracker (calibration_request_peer in both roles) on the test display's screen (label x11):
// a whole calibration saved under a record id and opened again, the target results of eyes
// that are not seen, a calibration of the right eye only, and where the targets lie on a
// landscape and a portrait screen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "CalibrationRequestPeerProcess.h"
#include "IpcPrefixTest.h"
#include "PrivateXServer.h"

namespace {

namespace fs = std::filesystem;

// "<result> <x> <y> <index>" as GetNewTargetPositionEx and GetWorstTargetPositionEx answer.
struct TargetAnswer {
  int result = -1;
  int x = 0;
  int y = 0;
  int index = -1;
};

TargetAnswer targetFrom(const std::string& answer) {
  TargetAnswer target;
  std::istringstream(answer) >> target.result >> target.x >> target.y >> target.index;
  return target;
}

class ClientCalibrationTest : public IpcPrefixTest {
 protected:
  void SetUp() override {
    IpcPrefixTest::SetUp();
    folder = fs::path(::testing::TempDir()) / ("client_calibration_" + prefix_);
    fs::remove_all(folder);
    fs::create_directories(folder);
    file = folder / "Calibration_User.cal";
    // Started only now, under this test's prefix.
    trackerPeer = std::make_unique<RequestPeer>();
    clientPeer = std::make_unique<RequestPeer>();
    ASSERT_TRUE(tracker().started() && client().started());
    ASSERT_EQ(tracker().call("CreateNamedMutex"), "1");
    ASSERT_EQ(tracker().call("Serve " + file.string()), "ok");
    ASSERT_EQ(client().call("SetCalibrationOptions 5 0"), "1");  // five targets, 500 ms each
    ASSERT_EQ(client().call("SetEyesToProcess 2"), "1");         // both eyes
  }
  // The peers end first: the tracker may still be writing the calibration file beside its
  // lock file while the folder goes.
  void TearDown() override {
    clientPeer.reset();
    trackerPeer.reset();
    fs::remove_all(folder);
    IpcPrefixTest::TearDown();
  }

  // Shows the next target to the simulated user and calibrates it; the target, or nothing
  // when none is left.
  std::optional<TargetAnswer> calibrateNext(const std::string& expected = "0") {
    const TargetAnswer target = targetFrom(client().call("GetNewTargetPositionEx"));
    if (target.result != 0) {
      EXPECT_EQ(target.result, 3) << "no target left";
      return std::nullopt;
    }
    tracker().call("Look " + std::to_string(target.x) + " " + std::to_string(target.y));
    EXPECT_EQ(client().call("CalibrateEx " + std::to_string(target.index)), expected)
        << "target " << target.index;
    return target;
  }

  PeerProcess& tracker() { return *trackerPeer; }
  PeerProcess& client() { return *clientPeer; }

  std::unique_ptr<RequestPeer> trackerPeer;
  std::unique_ptr<RequestPeer> clientPeer;
  fs::path folder;
  fs::path file;
};

TEST_F(ClientCalibrationTest, AWholeCalibrationIsAppliedSavedAndOpenedAgain) {
  ASSERT_EQ(client().call("InitializeCalibrationEx 7"), "0");
  EXPECT_EQ(client().call("GetScoreEx"), "8 -7 -7");
  int targets = 0;
  int last = -1;
  while (const std::optional<TargetAnswer> target = calibrateNext()) {
    last = target->index;
    ASSERT_LE(++targets, 5);
  }
  EXPECT_EQ(targets, 5);

  double leftMm = -1, rightMm = -1;
  int result = -1;
  std::istringstream(client().call("GetScoreEx")) >> result >> leftMm >> rightMm;
  EXPECT_EQ(result, 0);
  EXPECT_GE(leftMm, 0.0);
  EXPECT_LT(leftMm, 2.0) << "the simulated eyes are linear in the gaze";
  EXPECT_LT(rightMm, 2.0);

  const TargetAnswer worst = targetFrom(client().call("GetWorstTargetPositionEx"));
  EXPECT_EQ(worst.result, 0);
  EXPECT_GE(worst.index, 0);
  EXPECT_LT(worst.index, 5);
  EXPECT_NE(worst.index, last) << "the target calibrated last is passed over";
  tracker().call("Look " + std::to_string(worst.x) + " " + std::to_string(worst.y));
  EXPECT_EQ(client().call("CalibrateEx " + std::to_string(worst.index)), "0");

  ASSERT_EQ(client().call("ApplyCalibrationEx"), "0");
  const std::string applied = tracker().call("Applied");
  EXPECT_EQ(applied.substr(0, 4), "1 1 ") << applied;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(file) && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(file)) << "the tracker saved the applied calibration";

  EXPECT_EQ(client().call("OpenCalibrationEx 8"), "9");
  EXPECT_EQ(tracker().call("Applied"), "0 0 1000");
  EXPECT_EQ(client().call("OpenCalibrationEx 7"), "0");
  EXPECT_EQ(tracker().call("Applied"), applied);
}

TEST_F(ClientCalibrationTest, ATargetReportsWhichEyeWasNotSeen) {
  struct Case {
    const char* hidden;
    const char* result;
  };
  const Case cases[] = {{"2", "7"}, {"1", "6"}, {"3", "5"}, {"0", "0"}};
  ASSERT_EQ(client().call("InitializeCalibrationEx 1"), "0");
  for (const Case& c : cases) {
    tracker().call(std::string("Hide ") + c.hidden);
    tracker().call("Look 300 300");
    EXPECT_EQ(client().call("CalibrateEx 0"), c.result) << "eyes hidden: " << c.hidden;
  }
}

TEST_F(ClientCalibrationTest, WithOnlyTheRightEyeProcessedTheLeftIsNotNeeded) {
  ASSERT_EQ(client().call("SetEyesToProcess 1"), "1");
  tracker().call("Hide 1");
  ASSERT_EQ(client().call("InitializeCalibrationEx 2"), "0");
  for (int targets = 0; targets <= 5 && calibrateNext(); ++targets) {
  }
  ASSERT_EQ(client().call("ApplyCalibrationEx"), "0");
  EXPECT_EQ(tracker().call("Applied").substr(0, 4), "0 1 ");
}

// The five targets of a client's calibration on a screen of its own size, whose tracker and
// client both run on that screen: a grid inset by 3 % of the screen's height (truncated) from
// every edge, corners first row by row, then the centre.
class ClientCalibrationScreenTest : public IpcPrefixTest {};

TEST_F(ClientCalibrationScreenTest, TheTargetsAreInsetByThreePercentOfTheScreensHeight) {
  struct Case {
    std::string name;
    int widthPix, heightPix;
    std::map<int, std::pair<int, int>> targets;  // index: x, y
  } cases[] = {
      // 1024 x 0.03 = 30.72: 30 pixels in from each edge.
      {"landscape",
       1280,
       1024,
       {{0, {30, 30}}, {1, {1250, 30}}, {2, {30, 994}}, {3, {1250, 994}}, {4, {640, 512}}}},
      // 1280 x 0.03 = 38.4: 38 pixels.
      {"portrait",
       1024,
       1280,
       {{0, {38, 38}}, {1, {986, 38}}, {2, {38, 1242}}, {3, {986, 1242}}, {4, {512, 640}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::x11test::PrivateXServer server(c.widthPix, c.heightPix);
    ASSERT_FALSE(server.name().empty()) << "the private Xvfb did not start: " << server.failure();
    const fs::path folder = fs::path(::testing::TempDir()) / ("client_targets_" + prefix_ + c.name);
    fs::create_directories(folder);
    {
      const std::vector<std::pair<std::string, std::string>> environment = {
          {"DISPLAY", server.name()}, {"MORVANE_IPC_PREFIX", prefix_ + c.name + "_"}};
      RequestPeer tracker(environment);
      RequestPeer client(environment);
      ASSERT_TRUE(tracker.started() && client.started());
      ASSERT_EQ(tracker.call("CreateNamedMutex"), "1");
      ASSERT_EQ(tracker.call("Serve " + (folder / "Calibration_User.cal").string()), "ok");
      ASSERT_EQ(client.call("SetCalibrationOptions 5 0"), "1");  // five targets, 500 ms each
      ASSERT_EQ(client.call("SetEyesToProcess 2"), "1");
      ASSERT_EQ(client.call("InitializeCalibrationEx 1"), "0");

      std::map<int, std::pair<int, int>> targets;
      for (int shown = 0; shown < 5; ++shown) {
        const TargetAnswer target = targetFrom(client.call("GetNewTargetPositionEx"));
        ASSERT_EQ(target.result, 0) << "target " << shown;
        targets[target.index] = {target.x, target.y};
        tracker.call("Look " + std::to_string(target.x) + " " + std::to_string(target.y));
        ASSERT_EQ(client.call("CalibrateEx " + std::to_string(target.index)), "0")
            << "target " << target.index;
      }
      EXPECT_EQ(targetFrom(client.call("GetNewTargetPositionEx")).result, 3) << "no target left";
      EXPECT_EQ(targets, c.targets);
    }
    fs::remove_all(folder);
  }
}

}  // namespace
