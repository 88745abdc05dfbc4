// The Hub's screen geometry at start: the ScreenId kept, and the desktop over every screen.
#include "DesktopGeometry.h"

#include <gtest/gtest.h>

namespace ravix {
namespace {

TEST(DesktopGeometryTest, OnlyAScreenIdBeyondTheScreenCountIsReset) {
  const struct {
    int stored, screens, kept;
  } cases[] = {{-1, 2, -1}, {0, 2, 0}, {1, 2, 1}, {2, 2, 2}, {3, 2, -1}, {1, 0, -1}, {0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(screenIdAtStart(c.stored, c.screens), c.kept)
        << c.stored << " with " << c.screens << " screens";
  }
}

TEST(DesktopGeometryTest, TheDesktopHoldsEveryScreenWhereverItsOriginIs) {
  // A portrait screen to the left of and above the primary one.
  EXPECT_EQ(virtualDesktopOf({QRect(0, 0, 1920, 1080), QRect(-1080, -400, 1080, 1920)}),
            QRect(QPoint(-1080, -400), QPoint(1919, 1519)));
  EXPECT_EQ(virtualDesktopOf({QRect(0, 0, 800, 600)}), QRect(0, 0, 800, 600));
  EXPECT_TRUE(virtualDesktopOf({}).isEmpty());
}

}  // namespace
}  // namespace ravix
