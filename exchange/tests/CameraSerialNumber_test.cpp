// The camera serial number from the camera bus, through the FlyCapture library that sits
// beside the exchange library, and how it meets the number a running tracker published.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "IpcPrefixTest.h"
#include "PeerProcess.h"

namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

// Starts client peers under simulated camera buses, set through EYESIM_CAMERAS, and checks what
// GetSerialNumber answers as "<flag> <serial>". With no tracker running, the first camera on
// FlyCapture's bus answers, and a bus with no camera, or only another maker's camera, answers "0
// 0". While a tracker runs, a serial that a client read from the bus stays available to every
// later client, even one with no camera. Once the tracker sets its own number, that number wins.
const Environment kOneCamera = {{"EYESIM_CAMERAS", "Dragonfly2 DR2-13S2M;serial=4242"}};
const Environment kNoCamera = {{"EYESIM_CAMERAS", "none"}};
// A Sumix camera is not on FlyCapture's bus.
const Environment kOtherMakersCamera = {{"EYESIM_CAMERAS", "SMX-11MX;serial=99"}};
const Environment kTwoCameras = {
    {"EYESIM_CAMERAS", "Dragonfly2 VGA;serial=7,Dragonfly2 DR2-13S2M"}};

class CameraSerialNumberTest : public IpcPrefixTest {};

TEST_F(CameraSerialNumberTest, WithoutATrackerTheFirstCameraOnTheBusAnswers) {
  struct Case {
    const char* what;
    const Environment& cameras;
    const char* answer;
  };
  // With two cameras the first one listed, serial 7, answers, although the second also sits on the
  // bus.
  const Case cases[] = {
      {"one camera", kOneCamera, "1 4242"},
      {"no camera", kNoCamera, "0 0"},
      {"another maker's camera", kOtherMakersCamera, "0 0"},
      {"two cameras", kTwoCameras, "1 7"},
  };
  for (const Case& c : cases) {
    // Each case starts its own peer, so that case's bus is the one the library sees.
    PeerProcess client(c.cameras);
    ASSERT_TRUE(client.started()) << c.what;
    EXPECT_EQ(client.call("GetSerialNumber"), c.answer) << c.what;
  }
}

TEST_F(CameraSerialNumberTest, ABusAnswerIsKeptForClientsWhileTheTrackerRuns) {
  PeerProcess tracker(kOneCamera);
  ASSERT_TRUE(tracker.started());
  // The tracker peer takes the named mutex first, so the peers started after it act as clients.
  ASSERT_EQ(tracker.call("CreateNamedMutex"), "1");

  PeerProcess clientWithCamera(kOneCamera);
  ASSERT_TRUE(clientWithCamera.started());
  EXPECT_EQ(clientWithCamera.call("GetSerialNumber"), "1 4242") << "the tracker published none";

  PeerProcess clientWithoutCamera(kNoCamera);
  ASSERT_TRUE(clientWithoutCamera.started());
  EXPECT_EQ(clientWithoutCamera.call("GetSerialNumber"), "1 4242") << "kept from the bus";

  // The tracker publishes 77 after the bus answer was kept, and the next client read already sees
  // it.
  tracker.call("SetSerialNumber 77");
  EXPECT_EQ(clientWithCamera.call("GetSerialNumber"), "1 77") << "the tracker's number wins";
}

}  // namespace
