// The client calibration request box between processes: client programs calling the *Ex
// functions against a process that plays the tracker (calibration_request_peer in both roles).
// Two clients at once, no tracker, a request given up before the tracker served it, a client
// killed while it holds the box, and a calibration that was never saved. The tracker lays out
// its own targets here, so no screen is needed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "IpcPrefixTest.h"
#include "CalibrationRequestPeerProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class CalibrationRequestProcessesTest : public IpcPrefixTest {
 protected:
  void SetUp() override {
    IpcPrefixTest::SetUp();
    folder = fs::path(::testing::TempDir()) / ("calibration_requests_" + prefix_);
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Makes `tracker` the tracker with three targets of its own, serving the box.
  void startTracker(PeerProcess& tracker) {
    ASSERT_TRUE(tracker.started());
    ASSERT_EQ(tracker.call("CreateNamedMutex"), "1");
    ASSERT_EQ(tracker.call("InitializeThreeTargets"), "0");
    ASSERT_EQ(tracker.call("Serve " + (folder / "Calibration_User.cal").string()), "ok");
  }

  // Asks `peer` `command` until it answers `expected` (or 20 s have passed); the last answer.
  static std::string answerOnceItIs(PeerProcess& peer, const std::string& command,
                                    const std::string& expected) {
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    std::string answer = peer.call(command);
    while (answer != expected && Clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      answer = peer.call(command);
    }
    return answer;
  }

  // Waits (20 s at most) until `tracker` has handed `count` more frames to the library than
  // when asked; whether it did.
  static bool framesPass(PeerProcess& tracker, long count) {
    const long until = std::stol("0" + tracker.call("Frames")) + count;
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    while (std::stol("0" + tracker.call("Frames")) < until) {
      if (Clock::now() >= giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  fs::path folder;
};

TEST_F(CalibrationRequestProcessesTest, TwoClientsAtOnceEachGetTheirOwnAnswer) {
  RequestPeer tracker;
  startTracker(tracker);
  RequestPeer first;
  RequestPeer second;
  ASSERT_TRUE(first.started() && second.started());

  auto targets = std::async(std::launch::async,
                            [&] { return first.call("Repeat 40 GetNewTargetPositionEx"); });
  auto scores = std::async(std::launch::async, [&] { return second.call("Repeat 40 GetScoreEx"); });
  EXPECT_EQ(targets.get(), "0 100 200 0") << "every answer is the next target's";
  EXPECT_EQ(scores.get(), "8 -7 -7") << "every answer says that targets remain";
}

TEST_F(CalibrationRequestProcessesTest, WithoutATrackerRequestsFailAfterTheirWaitAndTheBoxStays) {
  RequestPeer client;
  ASSERT_TRUE(client.started());
  ASSERT_EQ(client.call("SetCalibrationOptions 2 0"), "1");

  const auto asked = Clock::now();
  EXPECT_EQ(client.call("GetScoreEx"), "10 -7 -7");
  EXPECT_GE(Clock::now() - asked, std::chrono::milliseconds(1500)) << "it waited for an answer";
  EXPECT_EQ(client.call("CalibrateEx 0"), "10") << "after one and a half target times";

  RequestPeer tracker;
  startTracker(tracker);
  EXPECT_EQ(client.call("GetNewTargetPositionEx"), "0 100 200 0");
  // The tracker refuses the index at its next frame; 15 s of waiting give a busy machine's
  // tracker the time to look.
  ASSERT_EQ(client.call("SetCalibrationOptions 100 0"), "1");
  EXPECT_EQ(client.call("CalibrateEx 7"), "4");
}

TEST_F(CalibrationRequestProcessesTest, ARequestWhoseClientGaveUpIsNeverCarriedOut) {
  RequestPeer tracker;
  ASSERT_TRUE(tracker.started());
  ASSERT_EQ(tracker.call("CreateNamedMutex"), "1");
  ASSERT_EQ(tracker.call("InitializeThreeTargets"), "0");
  tracker.call("Hide 2");  // a target started now would fail: no eye is seen
  RequestPeer client;
  ASSERT_TRUE(client.started());
  ASSERT_EQ(client.call("SetCalibrationOptions 2 0"), "1");

  EXPECT_EQ(client.call("CalibrateEx 0"), "10") << "the tracker processes no frames";
  tracker.call("Serve " + (folder / "Calibration_User.cal").string());
  // The tracker looks into the box at every frame: a request left there would have started.
  ASSERT_TRUE(framesPass(tracker, 20)) << "waited 20 s for the tracker's first 20 frames";
  EXPECT_EQ(tracker.call("Status"), "0 4") << "no target was started for the client";
  EXPECT_EQ(client.call("GetNewTargetPositionEx"), "0 100 200 0");
}

TEST_F(CalibrationRequestProcessesTest, AClientKilledWhileHoldingTheBoxDoesNotBlockTheNext) {
  RequestPeer tracker;
  startTracker(tracker);
  tracker.call("Hide 2");
  RequestPeer doomed;
  RequestPeer next;
  ASSERT_TRUE(doomed.started() && next.started());
  ASSERT_EQ(doomed.call("SetCalibrationOptions 300 0"), "1");  // 30 s on the target

  auto abandoned = std::async(std::launch::async, [&] { return doomed.call("CalibrateEx 0"); });
  // Once the target runs, the client holds the box and waits for the target's end.
  ASSERT_EQ(answerOnceItIs(tracker, "Status", "0 2"), "0 2");
  doomed.kill();
  EXPECT_EQ(abandoned.get(), "");

  EXPECT_EQ(next.call("GetScoreEx"), "8 -7 -7");
  EXPECT_EQ(next.call("GetNewTargetPositionEx"), "0 100 200 0");
}

TEST_F(CalibrationRequestProcessesTest, OpeningACalibrationThatWasNeverSavedAnswersNotFound) {
  RequestPeer tracker;
  startTracker(tracker);
  RequestPeer client;
  ASSERT_TRUE(client.started());
  EXPECT_EQ(client.call("OpenCalibrationEx 5"), "9");
  EXPECT_EQ(tracker.call("Applied"), "0 0 1000");
}

// Calls a client program may make with arguments or options no one should pass: each is refused
// with the code the Part of the interface names for it, at once, and leaves the tracker's
// calibration as it was. The target time is 10 s, so a client waits 15 s for a target's answer:
// the tracker, however busy the machine, has the time to refuse a bad index, and a call answered
// only after a target's time was not refused at once.
TEST_F(CalibrationRequestProcessesTest, HostileCallsOfAClientAreRefusedAndChangeNothing) {
  RequestPeer tracker;
  startTracker(tracker);
  RequestPeer client;
  ASSERT_TRUE(client.started());
  constexpr auto kTargetTime = std::chrono::seconds(10);
  ASSERT_EQ(client.call("SetCalibrationOptions 100 0"), "1");
  const struct {
    const char* what;
    const char* call;
    const char* answer;
  } cases[] = {
      {"a target index just beyond the three", "CalibrateEx 3", "4"},
      {"a negative target index", "CalibrateEx -1", "4"},
      {"the largest target index", "CalibrateEx 2147483647", "4"},
      {"a negative target time", "SetCalibrationOptions -5 0", "1"},
      {"a target under a negative target time", "CalibrateEx 0", "10"},
      {"the target time back", "SetCalibrationOptions 100 0", "1"},
      {"a record id the file does not hold", "OpenCalibrationEx -2147483648", "9"},
  };
  for (const auto& c : cases) {
    const auto asked = Clock::now();
    EXPECT_EQ(client.call(c.call), c.answer) << c.what;
    EXPECT_LT(Clock::now() - asked, kTargetTime) << c.what << ": not at once";
  }
  EXPECT_EQ(tracker.call("Status"), "0 4") << "no target was started";
  EXPECT_EQ(client.call("GetNewTargetPositionEx"), "0 100 200 0") << "every target is still to do";
}

// On a busy machine the tracker can end a target it started after the client's one and a half
// target times; that answer is still the client's while it comes within the library's 15 s.
TEST_F(CalibrationRequestProcessesTest, ATargetTheTrackerEndsLateIsStillAnswered) {
  RequestPeer tracker;
  startTracker(tracker);
  RequestPeer client;
  ASSERT_TRUE(client.started());
  ASSERT_EQ(client.call("SetCalibrationOptions 10 0"), "1");  // 1 s on the target: 1.5 s wait

  const auto asked = Clock::now();
  auto answer = std::async(std::launch::async, [&] { return client.call("CalibrateEx 0"); });
  ASSERT_EQ(answerOnceItIs(tracker, "Status", "0 2"), "0 2") << "the target did not start";
  ASSERT_TRUE(framesPass(tracker, 60)) << "waited 20 s for 60 frames of samples on the target";
  ASSERT_EQ(tracker.call("Pause"), "ok");  // no frames: the target cannot end
  // The end comes a second after the client's own wait of one and a half target times.
  constexpr auto kLateEnd = std::chrono::milliseconds(2500);
  std::this_thread::sleep_until(asked + kLateEnd);
  ASSERT_EQ(tracker.call("Serve " + (folder / "Calibration_User.cal").string()), "ok");

  EXPECT_EQ(answer.get(), "0") << "the late end of a started target is the client's answer";
  EXPECT_GE(Clock::now() - asked, kLateEnd);
  EXPECT_EQ(client.call("GetNewTargetPositionEx"), "0 300 400 1") << "target 0 is done";
}

// The target time comes from an option record any program may write: a client that set a huge
// one gets its answer (a failed request) after the capped wait, not after days, and the box is
// free again for the next client.
TEST_F(CalibrationRequestProcessesTest, AHugeTargetTimeIsAnsweredAfterTheCappedWait) {
  RequestPeer tracker;
  startTracker(tracker);
  RequestPeer client;
  RequestPeer next;
  ASSERT_TRUE(client.started() && next.started());
  ASSERT_EQ(client.call("SetCalibrationOptions 2000000000 0"), "1");

  const auto asked = Clock::now();
  EXPECT_EQ(client.call("CalibrateEx 0", 60000), "10") << "no answer within 60 s";
  const auto waited = Clock::now() - asked;
  EXPECT_GE(waited, std::chrono::milliseconds(14000)) << "it waited for the target";
  EXPECT_LT(waited, std::chrono::milliseconds(40000)) << "the wait was not capped";
  EXPECT_EQ(next.call("GetScoreEx"), "8 -7 -7") << "the box is free for the next client";
}

// The tracker takes messages 14 and 15 off the ring; the other messages stay there for the
// client programs they are meant for.
TEST_F(CalibrationRequestProcessesTest, ServingTheCalibrationMessagesLeavesTheOthersOnTheRing) {
  RequestPeer tracker;
  startTracker(tracker);
  RequestPeer client;
  ASSERT_TRUE(client.started());
  ASSERT_EQ(client.call("ExitVistrel"), "ok");
  EXPECT_EQ(client.call("OpenCalibrationEx 3"), "9") << "message 15 was served";
  EXPECT_EQ(client.call("PopDllMessage"), "1 9") << "message 9 is still there";
  EXPECT_EQ(client.call("PopDllMessage"), "0 0") << "nothing else is";
}

}  // namespace
