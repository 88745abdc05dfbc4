// The display conversions against the X screen the tests run on (Xvfb, 1280 x 1024), on a
// private screen resized while the client runs, and without any display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "IpcPrefixTest.h"
#include "PeerProcess.h"
#include "PrivateXServer.h"
#include "TestWindow.h"

namespace {

// Starts client peers and checks the display conversion exports, whose text answers are parsed
// with strtod. The millimetre size answers 285 x 215 in every case. The pixel size comes from the
// X screen, which is either the shared test display, a private Xvfb that RandR resizes while the
// client keeps running, or no display at all. With no display the pixel sizes and the ratio answer
// zero, and so does each conversion checked.
class DisplayConversionsTest : public IpcPrefixTest {};

struct Case {
  std::string command;
  double expected;
};

// An empty answer stops the remaining cases of this call through ASSERT instead of being parsed as
// a number.
void expectAnswers(PeerProcess& client, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const std::string answer = client.call(c.command);
    ASSERT_FALSE(answer.empty()) << c.command;
    EXPECT_DOUBLE_EQ(std::strtod(answer.c_str(), nullptr), c.expected) << c.command;
  }
}

TEST_F(DisplayConversionsTest, ConversionsUseTheScreensSizeInPixels) {
  PeerProcess client;
  ASSERT_TRUE(client.started());
  const double widthPix = std::strtod(client.call("Display_GetSizeXPix").c_str(), nullptr);
  const double heightPix = std::strtod(client.call("Display_GetSizeYPix").c_str(), nullptr);
  ASSERT_GT(widthPix, 0) << "the tests run with an X display";
  ASSERT_GT(heightPix, 0);
  // The worked numbers: 285 mm maps to the full pixel width, and half the pixel width maps back to
  // 142.5 mm, half of 285. The ratio is the pixel width divided by the pixel height, so 1280 x
  // 1024 gives 1.25.
  expectAnswers(client, {
                            {"Display_GetSizeXMM", 285.0},
                            {"Display_GetSizeYMM", 215.0},
                            {"Display_ToPixX 285", widthPix},
                            {"Display_ToPixY 215", heightPix},
                            {"Display_ToMMX " + std::to_string(widthPix / 2), 142.5},
                            {"Display_ToMMY " + std::to_string(heightPix), 215.0},
                            {"Display_GetRatio", widthPix / heightPix},
                        });
}

// The size is kept in the client and follows the screen from the server's events.
TEST_F(DisplayConversionsTest, TheSizeFollowsTheScreenWhenItIsResized) {
  platform::x11test::PrivateXServer server(640, 480);
  ASSERT_FALSE(server.name().empty()) << "the private Xvfb did not start: " << server.failure();
  PeerProcess client({{"DISPLAY", server.name()}});
  ASSERT_TRUE(client.started());
  expectAnswers(client, {{"Display_GetSizeXPix", 640}, {"Display_GetSizeYPix", 480}});

  ASSERT_TRUE(server.resize(512, 384)) << "RandR did not resize the private screen";
  // The client learns the new size from the server's events, so both queries are repeated for up
  // to 10 s instead of being expected at once.
  EXPECT_TRUE(platform::testing::pollUntil(
      [&] {
        return client.call("Display_GetSizeXPix") == "512" &&
               client.call("Display_GetSizeYPix") == "384";
      },
      std::chrono::seconds(10)))
      << "waited for the client to see the screen at 512 x 384; it answers "
      << client.call("Display_GetSizeXPix") << " x " << client.call("Display_GetSizeYPix");
  // The millimetre size stays the same after the resize, so 285 mm now maps to 512 pixels and 384
  // pixels still maps to 215 mm.
  expectAnswers(client, {{"Display_ToPixX 285", 512}, {"Display_ToMMY 384", 215.0}});
}

TEST_F(DisplayConversionsTest, WithoutADisplayTheSizeIsZeroAndConversionsFromPixelsGiveZero) {
  // An empty DISPLAY leaves the client with no screen to measure, but the millimetre width still
  // answers 285.
  const std::vector<std::pair<std::string, std::string>> noDisplay = {{"DISPLAY", ""}};
  PeerProcess client(noDisplay);
  ASSERT_TRUE(client.started());
  expectAnswers(client, {
                            {"Display_GetSizeXPix", 0},
                            {"Display_GetSizeYPix", 0},
                            {"Display_GetRatio", 0},
                            {"Display_ToMMX 100", 0},
                            {"Display_ToMMY 100", 0},
                            {"Display_ToPixX 285", 0},
                            {"Display_GetSizeXMM", 285.0},
                        });
}

}  // namespace
