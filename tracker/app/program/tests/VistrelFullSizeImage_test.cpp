// The full-size image window of a running Vistrel (its own image processing on the simulated
// camera), driven by another program: the remote full-size message to the main window opens it
// over the screen, a second request while it is open is ignored, and WM_APP+3 or WM_APP+5 sent
// to the window itself closes it. The test has its own shared block (its process id as prefix,
// which Vistrel inherits).
#include <gtest/gtest.h>

#include <QProcess>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TempDataFolder.h"
#include "VistrelProcess.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace vistrel {
namespace {

using test::pollUntil;

TEST(VistrelFullSizeImageTest, RemoteMessagesOpenAndCloseTheFullSizeImageWindow) {
  test::TempDataFolder data;
  setenv("SONDREL2_SIM_DEVICES", "0", 1);
  ASSERT_TRUE(test::PrepareSimulatedCameraData());
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";

  QProcess vistrel;
  const platform::WindowId main = test::StartVistrel(vistrel, display);
  ASSERT_NE(main, platform::kNoWindow) << "Vistrel's main window did not appear";
  const auto post = [&](platform::WindowId window, std::uint32_t n) {
    return platform::postWindowMessage(display, window, {platform::kAppMessageBase + n, 0, 0});
  };

  // The 1280 x 960 camera image fits the 1280 x 1024 screen: the window shows it 1:1.
  const auto fullSizeWindows = [&] { return test::ViewableWindowsOfSize(display, 1280, 960); };
  ASSERT_TRUE(fullSizeWindows().empty()) << "something of that size is there already";
  for (const std::uint32_t open : {3u, 4u}) {
    // A request that arrives while the window before is still closing counts as one while it
    // is open and is ignored: like any client, the test asks again until the window is there.
    bool opened = false;
    for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
      ASSERT_EQ(post(main, open), platform::X11Result::Ok);
      opened = pollUntil([&] { return fullSizeWindows().size() == 1; }, std::chrono::seconds(5));
    }
    ASSERT_TRUE(opened) << "WM_APP+" << open << " did not open the full-size image window";
    const platform::WindowId fullSize = fullSizeWindows().front();
    // A second request while it is open is ignored.
    ASSERT_EQ(post(main, 3), platform::X11Result::Ok);
    ASSERT_TRUE(test::AwaitRemoteMessagesHandled(display, main))
        << "waited 15 s for Vistrel to handle the second request";
    EXPECT_EQ(fullSizeWindows().size(), 1u);

    const std::uint32_t close = open == 3 ? 3 : 5;
    ASSERT_EQ(post(fullSize, close), platform::X11Result::Ok);
    EXPECT_TRUE(pollUntil([&] { return fullSizeWindows().empty(); }, std::chrono::seconds(15)))
        << "WM_APP+" << close << " to the window did not close it";
  }

  EXPECT_TRUE(test::EndVistrel(vistrel, display, main)) << "Vistrel did not end on the end message";
}

}  // namespace
}  // namespace vistrel
