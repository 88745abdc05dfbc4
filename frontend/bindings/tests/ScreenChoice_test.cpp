// Tests of keeping "ScreenId" to the screens that exist.
#include "ScreenChoice.h"

#include <gtest/gtest.h>

namespace ravix {
namespace {

// The cases fix the rule: any id below zero, or at or past the screen count, gives -1, so with no
// screens even id 0 gives -1.
TEST(ScreenChoiceTest, AScreenIdOutsideTheScreensThatExistMeansThePrimaryScreen) {
  struct Case {
    int screenId;
    int screenCount;
    int expected;
  };
  const Case cases[] = {
      {-1, 2, -1}, {0, 2, 0}, {1, 2, 1}, {2, 2, -1}, {7, 1, -1}, {-5, 3, -1}, {0, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clampScreenId(c.screenId, c.screenCount), c.expected)
        << "screen " << c.screenId << " of " << c.screenCount;
  }
}

// No GUI application is made here, so screen 0 gives an empty rectangle.
TEST(ScreenChoiceTest, WithoutAGuiApplicationNoGeometryIsGiven) {
  EXPECT_TRUE(screenIdGeometry(0).isEmpty());
}

}  // namespace
}  // namespace ravix
