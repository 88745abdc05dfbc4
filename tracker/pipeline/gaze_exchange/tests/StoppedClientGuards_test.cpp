// The guards of the shared block on the tracker's frame thread's way, through the real exchange
// library with this test as the tracker: the focus and distance published with each image, the
// option records pulled when a client changed one, and the click registration read at each click.
// A client stopped (SIGSTOP) while it holds one of them does not slow the frames down: they run on
// while another client's call waits out the library's whole time-out on that guard (a click meant
// for a registered client stays meant for it), and once the stopped client goes on and lets the
// guard go, what the frames publish or pull gets through.
#include <SondrelAPI.h>
#include <SondrelAPI/ImageExchange.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "AsTheTracker.h"
#include "ChildProcess.h"

namespace vistrel {
namespace {

using namespace std::chrono_literals;
using platform::testing::besideThisProgram;
using platform::testing::ChildProcess;

// A frame's image as the frame thread publishes it: a small header (no pixels are copied).
void PublishFrame(double focus, double distance) {
  ImageDataEx image{};
  image.Width = 4;
  image.Height = 4;
  WriteImgDataEx(image, focus, distance);
}

bool FocusIs(double wanted) {
  double focus = 0.0, distance = 0.0;
  return GetFocusAndDistance(focus, distance) && focus == wanted;
}

bool ToolbarButtonWidthIs(std::int32_t wanted) {
  ToolbarOptions options{};
  return GetToolbarOptions(&options) && options.Toolbar_ButtonSizeX == wanted;
}

bool ClickRegistrationIs(std::uint32_t window, std::uint32_t single, std::uint32_t twice) {
  std::uint32_t w = 0, s = 0, d = 0;
  GetRegisteredClickEvent(w, s, d);
  return w == window && s == single && d == twice;
}

TEST(StoppedClientGuardsTest, AClientStoppedWhileHoldingAGuardOnTheFramesWayDoesNotSlowThem) {
  struct Case {
    const char* what;
    const char* guard;            // the named mutex the stopped client holds
    std::function<void()> frame;  // what a frame does with it
    // What each frame must see meanwhile.
    std::function<bool()> frameSees;
    // Another client's call that waits out the library's time-out on the held guard (false).
    std::function<bool()> otherClient;
    // Once the guard is free: what a frame does, and whether it got through.
    std::function<void()> frameOnceFree;
    std::function<bool()> gotThrough;
  };
  const Case cases[] = {
      {"the focus and distance published with each image",
       "Morvane_SondrelAPI_g_FocusAndDistanceMutex", [] { PublishFrame(1.5, 550.0); },
       [] { return true; },
       [] {
         double focus = 0.0, distance = 0.0;
         return GetFocusAndDistance(focus, distance);
       },
       [] { PublishFrame(7.5, 600.0); }, [] { return FocusIs(7.5); }},
      {"the option records pulled when a client changed one",
       "Morvane_SondrelAPI_g_ToolbarOptMutex",
       [] {
         ToolbarOptions options{};
         GetToolbarOptions(&options);
       },
       [] { return true; }, [] { return SetToolbarOptions(90, 90, 1); },
       [] { SetToolbarOptions(64, 48, 1); }, [] { return ToolbarButtonWidthIs(64); }},
      {"the click registration read at each click", "Morvane_SondrelAPI_g_ClickRegistrationMutex",
       [] {}, [] { return ClickRegistrationIs(0x400001, 1034, 1035); },
       [] {
         RegisterClickEvent(0x500001, 2000, 2001);
         return false;  // nothing tells; what the frames see afterwards does
       },
       [] { RegisterClickEvent(0x600001, 3000, 3001); },
       [] { return ClickRegistrationIs(0x600001, 3000, 3001); }},
  };
  const AsTheTracker tracker;
  // A client's registration, read by the tracker before the guard was held.
  RegisterClickEvent(0x400001, 1034, 1035);
  ASSERT_TRUE(ClickRegistrationIs(0x400001, 1034, 1035));
  for (const Case& c : cases) {
    ChildProcess client(besideThisProgram("platform_ipc_helper"), {});
    ASSERT_NE(client.ask(std::string("mutex ") + c.guard), "<no answer>") << c.what;
    ASSERT_EQ(client.ask("lock 0"), "Acquired") << c.what;
    ASSERT_EQ(kill(client.pid(), SIGSTOP), 0) << c.what;

    // The loop asks the future itself: a flag set inside the call would be seen before the
    // future holds its result.
    auto otherClient = std::async(std::launch::async, [&] { return c.otherClient(); });
    int frames = 0;
    bool framesSaw = true;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (otherClient.wait_for(0s) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline) {
      c.frame();
      framesSaw = framesSaw && c.frameSees();
      ++frames;
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(otherClient.wait_for(0s), std::future_status::ready)
        << c.what << ": waited 60 s for another client's call on the held guard to time out";
    EXPECT_FALSE(otherClient.get()) << c.what << ": the stopped client's guard was taken";
    // A frame that waited for the guard as a client does would let one or two frames through;
    // one that waits at most its few milliseconds lets tens through, also on a busy machine.
    EXPECT_GE(frames, 20) << c.what << ": frames ran while another client's call on the guard "
                          << "waited out its time-out";
    EXPECT_TRUE(framesSaw) << c.what << ": the frames lost the values as last read";

    ASSERT_EQ(kill(client.pid(), SIGCONT), 0) << c.what;
    ASSERT_EQ(client.ask("unlock"), "true") << c.what;
    c.frameOnceFree();
    EXPECT_TRUE(c.gotThrough()) << c.what << ": nothing got through once the guard was free";
  }
}

}  // namespace
}  // namespace vistrel
