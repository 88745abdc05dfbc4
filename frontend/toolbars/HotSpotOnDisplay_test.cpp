// A hot spot shown on the real X display (Xvfb with a window manager) stands where its placement
// says, partly beyond the screen edge, on every edge, and draws its shape on the screen side.
// The display has no compositing manager, as many desktops have none: the hot spot shows only
// its shape, opaque, and the desktop around it; while a client holds the compositing selection
// it is drawn translucent, and under a real compositing manager (xcompmgr) the desktop shows
// through it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "CompositingSelectionHolder.h"
#include "DesktopPixelsTesting.h"
#include "EventLoopWaits.h"
#include "HotSpot.h"
#include "HotSpotGeometry.h"
#include "HotSpotTestShape.h"
#include "OutsideWindowChanges.h"
#include "SettingsTestFolder.h"
#include "TestApplication.h"
#include "platform/x11/Compositing.h"
#include "platform/x11/QtWindowId.h"
#include "platform/x11/QtWindowStanding.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace ravix {
namespace {

using pixels::GreenDesktop;
using pixels::hex;
using pixels::isBlack;
using pixels::isGreen;
using pixels::screenPixels;

class HotSpotOnDisplayTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    testApplication();
    SettingsTestFolder::SetUp();
    ASSERT_TRUE(display_.isOpen()) << "no X display";
  }

  platform::X11Display display_;
};

// A hot spot of shapeOn(edge) in blue.
void placeOn(HotSpot& spot, int edge) {
  const HotSpotShape shape = shapeOn(edge);
  spot.setEdge(edge);
  spot.setOffScreenPercent(shape.offScreenPercent);
  spot.setOnScreenPercent(shape.onScreenPercent);
  spot.setEdgePercent(shape.edgePercent);
  spot.setPosPercent(shape.posPercent);
  spot.setColor(Qt::blue);
  spot.updateUsingOnScreenPercent();
}

TEST_F(HotSpotOnDisplayTest, AShownHotSpotStandsWhereItsPlacementSaysOnEveryEdge) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  for (int edge : {kLeftEdge, kRightEdge, kTopEdge, kBottomEdge}) {
    const HotSpotShape shape = shapeOn(edge);
    const QRect expected = placeHotSpot(activationRect(screen, 3), shape)->geometry;

    HotSpot spot;
    placeOn(spot, edge);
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

// Another program (here: another connection to the X server) that unmaps a shown hot spot,
// moves it away, puts it into a window of its own or destroys it cannot take it from the person:
// it stands in its place again, shown, on the desktop, at once: the event of the change brings
// it back (the periodic check is lengthened to an hour here, so it cannot be the one), and the
// log says once what happened (the check, shortened afterwards, finds nothing more to do). One
// the program hid itself stays hidden.
TEST_F(HotSpotOnDisplayTest, AHotSpotAnotherProgramTakesAwayComesBackInItsPlaceAtOnce) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect expected = placeHotSpot(activationRect(screen, 3), shapeOn(kLeftEdge))->geometry;
  const platform::PixelPoint place{expected.x(), expected.y()};
  const platform::PixelPoint centre{screen.center().x(), screen.center().y()};
  platform::x11test::OutsideParentWindow shownParent(centre, {120, 400});
  ASSERT_TRUE(shownParent.ready()) << "the other program's window could not be shown";
  const struct {
    const char* what;
    std::function<bool(platform::WindowId)> disturb;
    const char* logged;
  } cases[] = {
      {"unmapped",
       [](platform::WindowId window) { return platform::x11test::unmapFromOutside(window); },
       "Another program hid the hot spot"},
      {"moved",
       [&](platform::WindowId window) {
         return platform::x11test::moveFromOutside(window, centre);
       },
       "Another program moved the hot spot"},
      {"moved, then unmapped",
       [&](platform::WindowId window) {
         return platform::x11test::moveFromOutside(window, {centre.xPix, 0}) &&
                platform::x11test::unmapFromOutside(window);
       },
       "Another program hid the hot spot"},
      {"destroyed",
       [](platform::WindowId window) { return platform::x11test::destroyFromOutside(window); },
       "Another program destroyed the hot spot"},
      {"put into another program's window",
       [&](platform::WindowId window) {
         return shownParent.adopt(window, {10, 10});
       },
       "Another program put the hot spot"},
      {"put into another program's window that then goes",
       [&](platform::WindowId window) {
         platform::x11test::OutsideParentWindow parent(centre, {50, 50});
         return parent.ready() && parent.adopt(window, {0, 0});
       },
       "Another program destroyed the hot spot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int loggedBefore = loggedCount(QStringLiteral("the hot spot"));
    const int toldBefore = loggedCount(QString::fromLatin1(c.logged));
    HotSpot spot;
    spot.setCheckIntervalForTesting(3'600'000);
    placeOn(spot, kLeftEdge);
    spot.show();
    // Asked anew each time: a hot spot made again has a new window.
    auto standsInPlace = [&] {
      const platform::WindowId window = platform::existingWindowIdOf(spot);
      const auto placement = platform::windowPlacement(display_, window);
      return placement && placement->viewable && placement->topLeft == place &&
             platform::qtWindowStanding(window) == platform::WindowStanding::OnTheDesktop;
    };
    ASSERT_TRUE(processEventsUntil(standsInPlace, 5000)) << "the hot spot was never shown";
    // Shown and exposed for a moment, as a person would have it.
    processEventsFor(200);
    ASSERT_TRUE(c.disturb(platform::windowIdOf(spot)));
    ASSERT_FALSE(standsInPlace()) << "the change from outside did not happen";
    ASSERT_TRUE(processEventsUntil(standsInPlace, 10'000))
        << "waited 10 s for the hot spot to stand in its place again, without the periodic check";

    spot.setCheckIntervalForTesting(20);
    processEventsFor(static_cast<int>(3 * HotSpot::kPutBackPauseMs));
    EXPECT_TRUE(standsInPlace()) << "the hot spot did not stay in its place";
    EXPECT_EQ(loggedCount(QString::fromLatin1(c.logged)) - toldBefore, 1)
        << allLogged().toStdString();
    EXPECT_EQ(loggedCount(QStringLiteral("the hot spot")) - loggedBefore, 1)
        << allLogged().toStdString();
  }

  HotSpot hidden;
  placeOn(hidden, kLeftEdge);
  hidden.show();
  const platform::WindowId window = platform::windowIdOf(hidden);
  ASSERT_TRUE(processEventsUntil(
      [&] {
        const auto placement = platform::windowPlacement(display_, window);
        return placement && placement->viewable;
      },
      5000));
  hidden.setActive(false);
  processEventsFor(2 * HotSpot::kFormCheckMs);
  const auto placement = platform::windowPlacement(display_, window);
  EXPECT_TRUE(placement && !placement->viewable) << "a hot spot the program hid came back";
}

// A program that keeps moving a hot spot away is answered at most every kPutBackPauseMs, however
// fast it moves it, and once it stops, the hot spot stands in its place.
TEST_F(HotSpotOnDisplayTest, AProgramThatKeepsMovingAHotSpotIsAnsweredAtItsPace) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect expected = placeHotSpot(activationRect(screen, 3), shapeOn(kLeftEdge))->geometry;
  HotSpot spot;
  placeOn(spot, kLeftEdge);
  spot.show();
  const platform::WindowId window = platform::windowIdOf(spot);
  auto standsInPlace = [&] {
    const auto placement = platform::windowPlacement(display_, window);
    return placement && placement->viewable &&
           placement->topLeft == platform::PixelPoint{expected.x(), expected.y()};
  };
  ASSERT_TRUE(processEventsUntil(standsInPlace, 5000)) << "the hot spot was never shown";
  processEventsFor(200);
  const QString moved = QStringLiteral("Another program moved the hot spot");
  const int movedBefore = loggedCount(moved);

  QElapsedTimer elapsed;
  elapsed.start();
  constexpr int kMoves = 30;
  for (int i = 0; i < kMoves; ++i) {
    ASSERT_TRUE(platform::x11test::moveFromOutside(window, {screen.center().x(), 10 + i}));
    processEventsFor(15);
  }
  ASSERT_TRUE(processEventsUntil(standsInPlace, 10'000))
      << "waited 10 s for the hot spot to stand in its place once the moves had stopped";
  const qint64 ms = elapsed.elapsed();
  const int putBacks = loggedCount(moved) - movedBefore;
  EXPECT_GE(putBacks, 1);
  // A timer may end a millisecond early: the pace is taken a little shorter.
  EXPECT_LE(putBacks, 1 + ms / (HotSpot::kPutBackPauseMs - 10))
      << kMoves << " moves over " << ms << " ms were answered " << putBacks << " times";
}

TEST_F(HotSpotOnDisplayTest, TheShapeIsDrawnOnTheScreenJustInsideTheEdge) {
  HotSpot spot;
  placeOn(spot, kLeftEdge);
  spot.setOpacity(1.0);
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

// The middle of the flat side of a hot spot's part on the screen (2 pixels in from the edge), and
// an inner corner of it, outside the half ellipse.
QPoint flatSideMiddle(int edge, const QRect& r) {
  switch (edge) {
    case kLeftEdge:
      return {r.left() + 2, r.center().y()};
    case kRightEdge:
      return {r.right() - 2, r.center().y()};
    case kTopEdge:
      return {r.center().x(), r.top() + 2};
    default:
      return {r.center().x(), r.bottom() - 2};
  }
}
QPoint innerCorner(int edge, const QRect& r) {
  switch (edge) {
    case kLeftEdge:
      return {r.right() - 2, r.top() + 2};
    case kRightEdge:
      return {r.left() + 2, r.top() + 2};
    case kTopEdge:
      return {r.left() + 2, r.bottom() - 2};
    default:
      return {r.left() + 2, r.top() + 2};
  }
}

// Each edge's hot spot over a green desktop: its blue at the middle of the screen edge, the
// desktop at its inner corners and ends, and not one black pixel.
TEST_F(HotSpotOnDisplayTest, WithoutACompositorOnlyTheShapeCoversTheDesktopAndNothingIsBlack) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  GreenDesktop desktop(screen);
  ASSERT_TRUE(desktop.showAndWait()) << "waited for the green desktop window";

  for (int edge : {kLeftEdge, kRightEdge, kTopEdge, kBottomEdge}) {
    HotSpot spot;
    placeOn(spot, edge);
    spot.show();
    const QRect onScreen = spot.geometry().intersected(screen);
    const QPoint middle = flatSideMiddle(edge, onScreen) - onScreen.topLeft();
    QImage seen;
    const bool drawn = processEventsUntil(
        [&] {
          seen = screenPixels(onScreen);
          return !seen.isNull() && qBlue(seen.pixel(middle)) > 150 &&
                 qRed(seen.pixel(middle)) < 100;
        },
        5000);
    ASSERT_FALSE(seen.isNull()) << "the screen could not be read";
    ASSERT_TRUE(drawn) << "edge " << edge << ": waited for the hot spot's blue at the middle of "
                       << "the screen edge; it is " << hex(seen.pixel(middle));
    EXPECT_FALSE(spot.isTranslucent()) << "edge " << edge;
    const QPoint corner = innerCorner(edge, onScreen) - onScreen.topLeft();
    EXPECT_TRUE(isGreen(seen.pixel(corner)))
        << "edge " << edge << ": the desktop is hidden at the inner corner, outside the shape: "
        << hex(seen.pixel(corner));
    int green = 0;
    for (int y = 0; y < seen.height(); ++y) {
      for (int x = 0; x < seen.width(); ++x) {
        ASSERT_FALSE(isBlack(seen.pixel(x, y)))
            << "edge " << edge << ": a black pixel at (" << x + onScreen.x() << ", "
            << y + onScreen.y() << ") over the " << onScreen.width() << " x " << onScreen.height()
            << " hot spot";
        if (isGreen(seen.pixel(x, y))) ++green;
      }
    }
    EXPECT_GT(green, seen.width() * seen.height() / 4)
        << "edge " << edge << ": the desktop shows around the half ellipse";
  }
}

// The trace hole cuts into the shape only, and a shown hot spot follows a compositing manager
// that starts or stops.
TEST_F(HotSpotOnDisplayTest, TheTraceHoleStaysInTheShapeAndAShownHotSpotFollowsTheCompositor) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  HotSpot spot;
  placeOn(spot, kLeftEdge);
  spot.show();
  ASSERT_TRUE(processEventsUntil([&] { return !spot.mask().isEmpty(); }, 5000))
      << "waited for the hot spot's shape";
  EXPECT_FALSE(spot.isTranslucent());
  const QRect onScreen = spot.geometry().intersected(screen);
  const QPoint middle = flatSideMiddle(kLeftEdge, onScreen);
  const QPoint corner = innerCorner(kLeftEdge, onScreen);

  // A gaze on the screen side cuts the small trace hole into the shape, not into the whole
  // window.
  const QPoint gaze = middle + QPoint(6, 0);
  spot.handleHook(gaze, -100, HAKMAR_EVENT_MOVE, 0, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE);
  const QPoint origin = spot.geometry().topLeft();
  EXPECT_FALSE(spot.mask().contains(gaze - origin)) << "no hole under the gaze";
  EXPECT_TRUE(spot.mask().contains(gaze - origin + QPoint(0, 20))) << "the shape around it";
  EXPECT_FALSE(spot.mask().contains(corner - origin)) << "the hole opened the whole window";
  spot.handleHook(QPoint(screen.width() / 2, screen.height() / 2), -100, HAKMAR_EVENT_MOVE, 0,
                  HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE);
  EXPECT_TRUE(spot.mask().contains(gaze - origin)) << "the hole closes once the gaze has left";
  EXPECT_FALSE(spot.mask().contains(corner - origin));

  // A compositing manager starts: the shown hot spot is drawn translucent, and opaque in its
  // shape again once the compositing manager has gone.
  const int limitMs = 5 * HotSpot::kFormCheckMs;
  {
    platform::x11test::CompositingSelectionHolder compositor;
    ASSERT_TRUE(compositor.held()) << "the compositing selection could not be taken";
    EXPECT_TRUE(processEventsUntil([&] { return spot.isTranslucent(); }, limitMs))
        << "waited for the hot spot to be drawn translucent under a compositing manager";
    EXPECT_TRUE(spot.mask().isEmpty()) << "translucent, the whole window is drawn";
  }
  EXPECT_TRUE(processEventsUntil([&] { return !spot.isTranslucent(); }, limitMs))
      << "waited for the hot spot to be drawn opaque once the compositing manager had gone";
  EXPECT_FALSE(spot.mask().contains(corner - origin)) << "opaque, in its shape again";
}

TEST_F(HotSpotOnDisplayTest, UnderACompositingManagerTheDesktopShowsThroughTheHotSpot) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  GreenDesktop desktop(screen);
  ASSERT_TRUE(desktop.showAndWait()) << "waited for the green desktop window";

  QProcess compositor;
  compositor.setProcessChannelMode(QProcess::ForwardedChannels);
  compositor.start(QStringLiteral("xcompmgr"), {QStringLiteral("-n")});
  ASSERT_TRUE(compositor.waitForStarted(10000))
      << "xcompmgr did not start (tools/install-deps installs it)";
  const bool running = processEventsUntil(
      [&] { return platform::compositingManagerRunning(display_) == std::optional(true); }, 10000);
  ASSERT_TRUE(running) << "waited for xcompmgr to take the compositing selection";

  HotSpot spot;
  placeOn(spot, kLeftEdge);
  spot.show();
  EXPECT_TRUE(spot.isTranslucent());
  const QRect onScreen = spot.geometry().intersected(screen);
  const QPoint middle = flatSideMiddle(kLeftEdge, onScreen);
  const QPoint corner = innerCorner(kLeftEdge, onScreen);
  QRgb atMiddle = 0;
  const bool blended = processEventsUntil(
      [&] {
        atMiddle = screenPixels(QRect(middle, QSize(1, 1))).pixel(0, 0);
        return qBlue(atMiddle) > 150 && qGreen(atMiddle) > 20 && qRed(atMiddle) < 20;
      },
      10000);
  EXPECT_TRUE(blended) << "waited for the hot spot's blue with the green desktop through it at "
                       << "the middle of the screen edge; it is " << hex(atMiddle);
  const QRgb atCorner = screenPixels(QRect(corner, QSize(1, 1))).pixel(0, 0);
  EXPECT_TRUE(isGreen(atCorner)) << "the transparent inner corner shows " << hex(atCorner);

  compositor.kill();
  ASSERT_TRUE(compositor.waitForFinished(10000)) << "xcompmgr did not end";
  ASSERT_TRUE(processEventsUntil(
      [&] { return platform::compositingManagerRunning(display_) == std::optional(false); }, 10000))
      << "waited for the compositing selection to be free once xcompmgr had ended";
  // Without the compositing manager, translucent pixels would show black: the shown hot spot
  // turns opaque in its shape.
  EXPECT_TRUE(processEventsUntil([&] { return !spot.isTranslucent(); }, 5 * HotSpot::kFormCheckMs))
      << "waited for the hot spot to be drawn opaque once the compositing manager had gone";
  EXPECT_TRUE(processEventsUntil(
      [&] { return isGreen(screenPixels(QRect(corner, QSize(1, 1))).pixel(0, 0)); }, 5000))
      << "waited for the desktop at the inner corner once the compositing manager had gone";
}

}  // namespace
}  // namespace ravix
