// Ravix's windows that lie over the person's program, shown on the real X display (Xvfb with a
// window manager) over a plain green window that stands for that program. The display has no
// compositing manager, as many desktops have none: where a window means the program to show
// through, the program's green must show, and no pixel may turn black.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include "Settings.h"
#include <algorithm>
#include <memory>

#include "CompositingSelectionHolder.h"
#include "DesktopPixelsTesting.h"
#include "EventLoopWaits.h"
#include "ScrollWidget.h"
#include "ScrollZones.h"
#include "SettingsTestFolder.h"
#include "TestApplication.h"
#include "VisualIndicator.h"

namespace ravix {
namespace {

using namespace pixels;

class OverlaysOnDisplayTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    testApplication();
    SettingsTestFolder::SetUp();
    screen_ = QGuiApplication::primaryScreen()->geometry();
    desktop_ = std::make_unique<GreenDesktop>(screen_);
    ASSERT_TRUE(desktop_->showAndWait()) << "waited for the green program window";
  }
  void TearDown() override {
    desktop_.reset();
    SettingsTestFolder::TearDown();
  }

  QRect screen_;
  std::unique_ptr<GreenDesktop> desktop_;
};

// The longest run of black pixels along row `y` of `seen`.
int longestBlackRun(const QImage& seen, int y) {
  int longest = 0;
  int run = 0;
  for (int x = 0; x < seen.width(); ++x) {
    run = isBlack(seen.pixel(x, y)) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// The clicked ring's red fill.
bool isRingRed(QRgb pixel) { return qRed(pixel) > 60 && qRed(pixel) - qGreen(pixel) > 40; }

// A dwell that ended in a click, red, over the green program: its fill, the program inside and
// around the ring, and nothing black along the line through its middle but
// the thin outlines of its circles. Then a compositing manager takes the selection: drawn
// translucent; and once it has gone, opaque again.
TEST_F(OverlaysOnDisplayTest, TheDwellRingShowsTheProgramAroundItsOutlinesAndNoBlackBand) {
  constexpr int kSide = 120;
  constexpr qreal kFill = 0.3;
  VisualIndicator ring;
  ring.setSide(kSide);
  ring.show();
  ring.centreOn(screen_.center());
  ring.markClicked();
  ring.setDwell(kFill);
  // The ring's band lies between (1 - fill) and 1 of the outer radius, side / 2.5.
  const int outer = kSide * 2 / 5;
  const QPoint fillMiddle = screen_.center() + QPoint((outer + int(outer * (1 - kFill))) / 2, 0);
  const QRect area(ring.geometry());
  QImage seen;
  const bool drawn = processEventsUntil(
      [&] {
        seen = screenPixels(area);
        return isRingRed(seen.pixel(fillMiddle - area.topLeft()));
      },
      5000);
  ASSERT_FALSE(seen.isNull()) << "the screen could not be read";
  ASSERT_TRUE(drawn) << "waited for the ring's red fill at (" << fillMiddle.x() << ", "
                     << fillMiddle.y() << "); it is "
                     << hex(seen.pixel(fillMiddle - area.topLeft()));
  const int middleRow = screen_.center().y() - area.y();
  EXPECT_TRUE(isGreen(seen.pixel(screen_.center() - area.topLeft())))
      << "the program is hidden inside the ring: "
      << hex(seen.pixel(screen_.center() - area.topLeft()));
  EXPECT_TRUE(isGreen(seen.pixel(0, middleRow))) << "the program is hidden beside the ring";
  // An outline is one pixel wide, two where it is smoothed.
  EXPECT_LE(longestBlackRun(seen, middleRow), 2)
      << "a black band across the ring's middle row, " << area.width() << " pixels wide";
  EXPECT_FALSE(ring.isTranslucent());

  const int limitMs = 5000;
  {
    platform::x11test::CompositingSelectionHolder compositor;
    ASSERT_TRUE(compositor.held()) << "the compositing selection could not be taken";
    EXPECT_TRUE(processEventsUntil(
        [&] {
          ring.update();
          return ring.isTranslucent();
        },
        limitMs))
        << "waited for the ring to be drawn translucent under a compositing manager";
  }
  EXPECT_TRUE(processEventsUntil(
      [&] {
        ring.update();
        return !ring.isTranslucent();
      },
      limitMs))
      << "waited for the ring to be drawn opaque once the compositing manager had gone";
}

// Gaze scrolling on over the green program, its cursor off: after the arrows' fade, a gaze below
// the still zone draws the down arrow, at half strength as the gaze lies halfway to the edge; not
// one pixel of the screen is black, and the program shows everywhere but on the arrow.
TEST_F(OverlaysOnDisplayTest, TheScrollOverlayShowsItsArrowOverTheProgramWithNoBlackPixel) {
  Settings().setValue(QStringLiteral("Scrolling/fake_cursor"), false);
  ScrollWidget overlay;
  overlay.setVerticalScrolling(true);
  ASSERT_TRUE(processEventsUntil([&] { return overlay.isVisible() && !overlay.isFading(); },
                                 4 * ScrollWidget::kFadeMs))
      << "waited for the overlay's arrows to fade in and out";
  const ScrollArrowCentres arrows =
      scrollArrowCentresFor(overlay.targetRect(), overlay.deadZoneSize());
  const QRect still = overlay.zones().deadZone;
  // Beside the arrow: the pixels under the gaze are never covered.
  const QPoint gaze(screen_.center().x() + 150, (still.bottom() + screen_.bottom()) / 2);
  const QRect arrowBox(arrows.down.toPoint() - QPoint(40, 40), QSize(80, 80));
  QImage seen;
  const bool drawn = processEventsUntil(
      [&] {
        overlay.handleHook(gaze, -1, HAKMAR_EVENT_MOVE, 0, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE,
                           Hakmar_Flags{});
        overlay.update();
        seen = screenPixels(arrowBox);
        return !seen.isNull() && !isGreen(seen.pixel(40, 40));
      },
      5000);
  ASSERT_TRUE(drawn) << "waited for the down arrow at (" << arrows.down.x() << ", "
                     << arrows.down.y() << ")";
  ASSERT_LT(overlay.verticalSpeed(), 0.0) << "the gaze below the still zone scrolls down";
  for (int y = 0; y < seen.height(); ++y) {
    for (int x = 0; x < seen.width(); ++x) {
      ASSERT_FALSE(isBlack(seen.pixel(x, y))) << "a black pixel at (" << x + arrowBox.x() << ", "
                                              << y + arrowBox.y() << ") on the arrow";
    }
  }
  const QImage whole = screenPixels(screen_);
  int shown = 0;
  for (int y = 0; y < whole.height(); ++y) {
    for (int x = 0; x < whole.width(); ++x) {
      ASSERT_FALSE(isBlack(whole.pixel(x, y)))
          << "a black pixel at (" << x << ", " << y << ") under the scroll overlay";
      if (isGreen(whole.pixel(x, y))) ++shown;
    }
  }
  EXPECT_GT(shown, whole.width() * whole.height() - arrowBox.width() * arrowBox.height())
      << "the program is hidden beyond the arrow";
}

}  // namespace
}  // namespace ravix
