// The main dialog's geometry without a display: the main view's controls inside its client area,
// the main view centred on the display, the corner views 10 mm in from the edges, and windows
// larger than an odd, small display kept from its top and left edges.
#include "MainDialogGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace vistrel {
namespace {

// A 1024 x 768 display of 256 x 192 mm: 4 pixels a millimetre, a 10 mm margin is 40 pixels.
const ScreenGeometry kDisplay{1024, 768, 256.0, 192.0};

TEST(MainDialogGeometryTest, TheMainViewsControlsLieInsideItsClientAreaWithoutOverlapping) {
  const MainViewLayout l = MainDialogGeometry::LayoutMainView();
  const QRect client(QPoint(0, 0), l.client);
  const struct {
    const char* name;
    QRect rect;
  } controls[] = {{"image", l.image},
                  {"Calibrate", l.calibrate},
                  {"Play/Pause", l.playPause},
                  {"Eye Tools", l.eyeTools},
                  {"Exit", l.exit},
                  {"Enable Eye Control", l.enableEyeControl},
                  {"View Full Size", l.viewFullSize},
                  {"Settings", l.settings},
                  {"user label", l.currentUser},
                  {"status label", l.liveImage}};
  for (const auto& c : controls) {
    EXPECT_FALSE(c.rect.isEmpty()) << c.name;
    EXPECT_TRUE(client.adjusted(3, 3, -3, -3).contains(c.rect)) << c.name << " inside the margin";
    for (const auto& other : controls) {
      if (&other == &c) continue;
      EXPECT_FALSE(c.rect.intersects(other.rect)) << c.name << " overlaps " << other.name;
    }
  }
  EXPECT_EQ(l.viewFullSize.bottom(), l.exit.bottom());
  EXPECT_EQ(l.settings.bottom(), l.exit.bottom());
  EXPECT_EQ(l.client.width(), l.exit.right() + 1 + 3);
  EXPECT_EQ(l.client.height(), l.liveImage.bottom() + 1 + 3);
}

TEST(MainDialogGeometryTest, TheMainViewIsCentredAndNeverStartsAboveOrLeftOfTheDisplay) {
  const QSize client(499, 400);
  const QSize frame(8, 30);  // non-client extra: a border of 4 each side, a 26-pixel caption
  struct Case {
    const char* name;
    ScreenGeometry screen;
    QPoint topLeft;
  };
  const Case cases[] = {
      // left W/2 - a/2 - n/2, top H/2 - b/2 + n/2 - m
      {"1024 x 768", kDisplay, QPoint(512 - 249 - 4, 384 - 200 + 4 - 30)},
      {"odd 1023 x 767", ScreenGeometry{1023, 767, 256.0, 192.0},
       QPoint(511 - 249 - 4, 383 - 200 + 4 - 30)},
      {"smaller than the window", ScreenGeometry{480, 320, 120.0, 80.0}, QPoint(0, 0)},
      {"narrower only", ScreenGeometry{400, 900, 100.0, 225.0}, QPoint(0, 450 - 200 + 4 - 30)},
  };
  for (const Case& c : cases) {
    const QRect r = MainDialogGeometry(c.screen).MainViewFrameRect(client, frame);
    EXPECT_EQ(r.topLeft(), c.topLeft) << c.name;
    EXPECT_EQ(r.size(), client + frame) << c.name;
  }
}

TEST(MainDialogGeometryTest, CornerViewsSitTenMillimetresInAndStayOnASmallDisplay) {
  const QSize window(300, 200);
  struct Case {
    const char* name;
    ScreenGeometry screen;
    std::int32_t corner;
    QPoint topLeft;
  };
  const Case cases[] = {
      {"top right", kDisplay, 1, QPoint(1024 - 300 - 40, 40)},
      {"top left", kDisplay, 2, QPoint(40, 40)},
      {"bottom left", kDisplay, 3, QPoint(40, 768 - 200 - 40)},
      {"bottom right", kDisplay, 4, QPoint(1024 - 300 - 40, 768 - 200 - 40)},
      {"an unknown corner is bottom right", kDisplay, 0, QPoint(684, 528)},
      // About 3.5 pixels a millimetre: the 35-pixel margin is 35 pixels after rounding.
      {"odd display", ScreenGeometry{1023, 767, 292.0, 219.0}, 4,
       QPoint(1023 - 300 - 35, 767 - 200 - 35)},
      // A panel of large buttons wider and taller than the display: its top-left stays on it,
      // so the first buttons can still be looked at.
      {"too small, top right", ScreenGeometry{280, 190, 70.0, 47.5}, 1, QPoint(0, 40)},
      {"too small, bottom left", ScreenGeometry{280, 190, 70.0, 47.5}, 3, QPoint(40, 0)},
      {"too small, bottom right", ScreenGeometry{280, 190, 70.0, 47.5}, 4, QPoint(0, 0)},
  };
  for (const Case& c : cases) {
    MainDialogGeometry geometry(c.screen);
    geometry.setCorner(c.corner);
    const QRect placed = geometry.PlaceAtCorner(window);
    EXPECT_EQ(placed.topLeft(), c.topLeft) << c.name;
    EXPECT_EQ(placed.size(), window) << c.name;
    EXPECT_EQ(geometry.toolWindowRect(), placed) << c.name << ": the corner view's rectangle kept";
  }
}

}  // namespace
}  // namespace vistrel
