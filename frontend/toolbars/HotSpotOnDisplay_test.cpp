// A hot spot shown on the real X display (Xvfb with a window manager) stands where its placement
// says, partly beyond the screen edge, on every edge, and draws its shape on the screen side.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <memory>

#include "EventLoopWaits.h"
#include "HotSpot.h"
#include "HotSpotGeometry.h"
#include "HotSpotTestShape.h"
#include "SettingsTestFolder.h"
#include "platform/x11/QtWindowId.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace ravix {
namespace {

void ensureApplication() {
  static int argc = 1;
  static char name[] = "ravix_hot_spot_display_test";
  static char* argv[] = {name, nullptr};
  [[maybe_unused]] static QApplication* application = new QApplication(argc, argv);
}

class HotSpotOnDisplayTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    ensureApplication();
    SettingsTestFolder::SetUp();
    ASSERT_TRUE(display_.isOpen()) << "no X display";
  }

  platform::X11Display display_;
};

TEST_F(HotSpotOnDisplayTest, AShownHotSpotStandsWhereItsPlacementSaysOnEveryEdge) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  for (int edge : {kLeftEdge, kRightEdge, kTopEdge, kBottomEdge}) {
    const HotSpotShape shape = shapeOn(edge);
    const QRect expected = placeHotSpot(activationRect(screen, 3), shape)->geometry;

    HotSpot spot;
    spot.setEdge(edge);
    spot.setOffScreenPercent(shape.offScreenPercent);
    spot.setOnScreenPercent(shape.onScreenPercent);
    spot.setEdgePercent(shape.edgePercent);
    spot.setPosPercent(shape.posPercent);
    spot.setColor(Qt::blue);
    spot.updateUsingOnScreenPercent();
    spot.show();
    const platform::WindowId window = platform::windowIdOf(spot);
    std::optional<platform::WindowPlacement> placement;
    const bool placed = processEventsUntil(
        [&] {
          placement = platform::windowPlacement(display_, window);
          return placement && placement->viewable &&
                 placement->topLeft == platform::PixelPoint{expected.x(), expected.y()} &&
                 placement->size == platform::PixelSize{expected.width(), expected.height()};
        },
        5000);
    ASSERT_TRUE(placement.has_value()) << "edge " << edge << ": the window is not on the display";
    EXPECT_TRUE(placed) << "edge " << edge << ": waited for the window at (" << expected.x() << ", "
                        << expected.y() << ") " << expected.width() << " x " << expected.height()
                        << "; it stands at (" << placement->topLeft.xPix << ", "
                        << placement->topLeft.yPix << ") " << placement->size.widthPix << " x "
                        << placement->size.heightPix
                        << (placement->viewable ? "" : ", not viewable");
  }
}

TEST_F(HotSpotOnDisplayTest, TheShapeIsDrawnOnTheScreenJustInsideTheEdge) {
  HotSpot spot;
  spot.setEdge(HotSpot::kLeft);
  spot.setOffScreenPercent(0.05);
  spot.setOnScreenPercent(0.10);
  spot.setEdgePercent(0.5);
  spot.setPosPercent(0.25);
  spot.setColor(Qt::blue);
  spot.setOpacity(1.0);
  spot.updateUsingOnScreenPercent();
  spot.show();
  // Mid-length, a few pixels inside the screen edge.
  const QPoint probe(4, spot.geometry().center().y());
  QRgb seen = 0;
  const bool drawn = processEventsUntil(
      [&] {
        const QImage grab =
            QGuiApplication::primaryScreen()->grabWindow(0, probe.x(), probe.y(), 1, 1).toImage();
        if (grab.isNull()) return false;
        seen = grab.pixel(0, 0);
        return qBlue(seen) > 128 && qRed(seen) < 64 && qGreen(seen) < 64;
      },
      5000);
  EXPECT_TRUE(drawn) << "waited for the hot spot's blue at (" << probe.x() << ", " << probe.y()
                     << "); the screen shows #" << std::hex << seen;
}

}  // namespace
}  // namespace ravix
