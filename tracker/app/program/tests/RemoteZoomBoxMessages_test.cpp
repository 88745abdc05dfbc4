// Another program's remote zoom-box and end messages reach a running Vistrel (its own image
// processing on the simulated camera): zoom box 1 is shown framed, centred on the point the
// message names and hidden again, and the end message ends the program. No user plays along, so
// the test runs beside others on a display of its own.
#include <gtest/gtest.h>

#include <QProcess>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "TempDataFolder.h"
#include "VistrelProcess.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace vistrel {
namespace {

// The viewable top-level window centred on the point, if any.
std::optional<platform::WindowPlacement> WindowCentredOn(platform::X11Display& display,
                                                         platform::PixelPoint centre) {
  for (const platform::WindowId window : platform::topLevelWindows(display)) {
    const auto placement = platform::windowPlacement(display, window);
    if (!placement || !placement->viewable) continue;
    if (placement->topLeft.xPix + placement->size.widthPix / 2 == centre.xPix &&
        placement->topLeft.yPix + placement->size.heightPix / 2 == centre.yPix) {
      return placement;
    }
  }
  return std::nullopt;
}

TEST(RemoteZoomBoxMessagesTest, ZoomBoxAndEndMessagesOfAnotherProgramReachTheRunningVistrel) {
  test::TempDataFolder data;
  setenv("SONDREL2_SIM_DEVICES", "0", 1);
  ASSERT_TRUE(test::PrepareSimulatedCameraData());
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  QProcess vistrel;
  const platform::WindowId window = test::StartVistrel(vistrel, display);
  ASSERT_NE(window, platform::kNoWindow) << "Vistrel's main window did not appear";
  const platform::PixelPoint centre{500, 300};
  ASSERT_FALSE(WindowCentredOn(display, centre).has_value()) << "something is there already";

  auto post = [&](std::uint32_t n, std::uint32_t wParam, std::uint32_t lParam) {
    return platform::postWindowMessage(display, window,
                                       {platform::kAppMessageBase + n, wParam, lParam});
  };
  // Zoom box 1 shown (framed), then centred on (500, 300).
  ASSERT_EQ(post(10, 7, 0), platform::X11Result::Ok);
  ASSERT_EQ(post(12, 500, 300), platform::X11Result::Ok);
  EXPECT_TRUE(test::pollUntil([&] { return WindowCentredOn(display, centre).has_value(); },
                              std::chrono::seconds(10)))
      << "zoom box 1 is not centred on (500, 300)";
  // Hidden again.
  ASSERT_EQ(post(11, 0, 0), platform::X11Result::Ok);
  EXPECT_TRUE(test::pollUntil([&] { return !WindowCentredOn(display, centre).has_value(); },
                              std::chrono::seconds(10)))
      << "zoom box 1 was not hidden";

  ASSERT_EQ(post(9, 0, 0), platform::X11Result::Ok);
  EXPECT_TRUE(vistrel.waitForFinished(30000)) << "Vistrel did not end on the end message";
  EXPECT_EQ(vistrel.exitStatus(), QProcess::NormalExit);
  if (vistrel.state() != QProcess::NotRunning) {
    vistrel.kill();
    vistrel.waitForFinished(5000);
  }
}

}  // namespace
}  // namespace vistrel
