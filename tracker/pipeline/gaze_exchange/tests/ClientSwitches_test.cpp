// The client programs' output-line switches as the frame thread reads them, through the real
// exchange library with this test as the tracker: a client stopped (SIGSTOP) while it holds the
// switches' guard does not slow the frames down, and once it goes on and lets the guard go, the
// frames see what clients set. Frames are counted against one set of the switches by another
// client, which waits out the library's whole time-out on the guard: the frames must run on
// meanwhile.
#include <SondrelAPI.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <future>
#include <string>

#include "AsTheTracker.h"
#include "ChildProcess.h"
#include "SondrelGazeLinks.h"

namespace vistrel {
namespace {

using namespace std::chrono_literals;
using platform::testing::besideThisProgram;
using platform::testing::ChildProcess;
using Lines = std::array<bool, 3>;

Lines FrameValues(SondrelOutputLinePort& port) {
  Lines lines{};
  port.ClientValues(lines[0], lines[1], lines[2]);
  return lines;
}

// Reads the switches frame by frame until they are `wanted`; false when the deadline passed.
bool FramesSee(SondrelOutputLinePort& port, const Lines& wanted) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (FrameValues(port) != wanted) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(ClientSwitchesTest, AClientStoppedWhileHoldingTheGuardDoesNotSlowTheFrames) {
  const AsTheTracker tracker;
  ASSERT_TRUE(SetCustomGPIO(1, 2, 1));
  SondrelOutputLinePort port;
  ASSERT_TRUE(FramesSee(port, {true, false, true})) << "waited 20 s for the frames to see 1 0 1";

  ChildProcess client(besideThisProgram("platform_ipc_helper"), {});
  ASSERT_NE(client.ask("mutex Morvane_SondrelAPI_g_CustomGPIOMutex"), "<no answer>");
  ASSERT_EQ(client.ask("lock 0"), "Acquired");
  ASSERT_EQ(kill(client.pid(), SIGSTOP), 0);

  // Another client's set (0 keeps a switch) waits out the library's time-out on the held guard.
  // The loop asks the future itself: a flag set inside the call would be seen before the
  // future holds its result.
  auto otherClient = std::async(std::launch::async, [] { return SetCustomGPIO(0, 0, 0); });
  int frames = 0;
  bool valuesKept = true;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (otherClient.wait_for(0s) != std::future_status::ready &&
         std::chrono::steady_clock::now() < deadline) {
    valuesKept = valuesKept && FrameValues(port) == Lines{true, false, true};
    ++frames;
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(otherClient.wait_for(0s), std::future_status::ready)
      << "waited 60 s for another client's set of the held guard to time out";
  EXPECT_FALSE(otherClient.get()) << "the stopped client's guard was taken";
  // A frame that waited for the guard as the client does would let one or two frames through;
  // a frame that waits at most its few milliseconds lets hundreds through, tens on a busy machine.
  EXPECT_GE(frames, 20) << "frames ran while another client's set of the guard waited out its "
                           "time-out";
  EXPECT_TRUE(valuesKept) << "the frames lost the switches as last read";

  ASSERT_EQ(kill(client.pid(), SIGCONT), 0);
  ASSERT_EQ(client.ask("unlock"), "true");
  ASSERT_TRUE(SetCustomGPIO(2, 1, 2));
  EXPECT_TRUE(FramesSee(port, {false, true, false}))
      << "waited 20 s for the frames to see 0 1 0 once the guard was free";
}

}  // namespace
}  // namespace vistrel
