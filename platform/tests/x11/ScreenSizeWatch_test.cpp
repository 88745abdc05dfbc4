// The kept screen size on a private server whose screen is resized through RandR, as a display
// settings tool would: the watch follows each new size from the server's events, and asking it
// sends nothing to the server.
#include "platform/x11/ScreenSizeWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

#include "PrivateXServer.h"
#include "TestWindow.h"

namespace platform {

void PrintTo(const PixelSize& size, std::ostream* out) {
  *out << size.widthPix << " x " << size.heightPix;
}

namespace {

TEST(ScreenSizeWatchTest, FollowsEachRandRResizeWithoutSendingARequest) {
  x11test::PrivateXServer server(640, 480);
  ASSERT_FALSE(server.name().empty()) << "the private Xvfb did not start: " << server.failure();
  ScreenSizeWatch watch(server.name());
  ASSERT_TRUE(watch.isOpen());
  EXPECT_EQ(watch.size(), (PixelSize{640, 480}));

  const std::uint64_t requests = watch.requestsSent();
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(watch.size(), (PixelSize{640, 480}));
  EXPECT_EQ(watch.requestsSent(), requests) << "asking the kept size sent requests";

  for (const PixelSize next : {PixelSize{320, 240}, PixelSize{600, 200}, PixelSize{640, 480}}) {
    ASSERT_TRUE(server.resize(next.widthPix, next.heightPix))
        << "RandR did not resize the screen to " << next.widthPix << " x " << next.heightPix;
    EXPECT_TRUE(platform::testing::pollUntil([&] { return watch.size() == next; },
                                             std::chrono::seconds(10)))
        << "waited for the watch to see " << next.widthPix << " x " << next.heightPix << ", it has "
        << watch.size()->widthPix << " x " << watch.size()->heightPix;
  }
  EXPECT_EQ(watch.requestsSent(), requests) << "following the resizes sent requests";
}

}  // namespace
}  // namespace platform
