// The frame loop's viewers: what two views need together, and what is left when one goes.
#include "FrameViewers.h"

#include <gtest/gtest.h>

namespace ravix {
namespace {

TEST(FrameViewers, TheWidthThatServesTwoViewsIsTheLargerPictureAndNoImageOnlyWhenNeitherWantsOne) {
  struct Case {
    int a, b, expected;
  } const cases[] = {
      {0, 0, 0},   {0, 480, 480}, {320, 480, 480}, {480, -1, -1},
      {-1, 0, -1}, {0, -1, -1},   {-5, 320, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(widerLiveViewWidth(c.a, c.b), c.expected) << c.a << " with " << c.b;
    EXPECT_EQ(widerLiveViewWidth(c.b, c.a), c.expected) << c.b << " with " << c.a;
  }
}

TEST(FrameViewers, OneViewWithdrawingLeavesTheOtherViewsNeedsInPlace) {
  int liveView = 0;
  int calibrationView = 0;
  FrameViewers viewers;
  EXPECT_EQ(viewers.combined(), FrameNeeds{}) << "nobody asks for anything";

  viewers.set(&liveView, {.images = true, .eyeData = true, .liveViewWidth = 480});
  viewers.set(&calibrationView, {.eyeData = true, .stats = true, .liveViewWidth = 0});
  EXPECT_EQ(viewers.count(), 2);
  EXPECT_EQ(viewers.combined(),
            (FrameNeeds{.images = true, .eyeData = true, .stats = true, .liveViewWidth = 480}));

  // The live view turns to its avatar: the other view's eye data and statistics stay.
  viewers.set(&liveView, {.eyeData = true, .liveViewWidth = 0});
  EXPECT_EQ(viewers.count(), 2) << "a change replaces, it does not add";
  EXPECT_EQ(viewers.combined(), (FrameNeeds{.eyeData = true, .stats = true}));

  EXPECT_TRUE(viewers.remove(&calibrationView));
  EXPECT_FALSE(viewers.remove(&calibrationView)) << "a second withdrawal finds nothing";
  EXPECT_TRUE(viewers.contains(&liveView));
  EXPECT_EQ(viewers.combined(), (FrameNeeds{.eyeData = true}));
  EXPECT_TRUE(viewers.remove(&liveView));
  EXPECT_TRUE(viewers.empty());
}

}  // namespace
}  // namespace ravix
