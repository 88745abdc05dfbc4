// Tests of the Hub's zoom click and straight-line drag with the real magnifier and the real hook
// library stand-in: a gaze click inside the magnified picture lands in a window at the matching
// desktop point, every way of ending a zoom ends it once, a zoom aimed at a toolbar's click-kind
// button is refused, and a drag ended during a zoom runs after the magnifier has gone.
#include <gtest/gtest.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <vector>

#include "HubGazeFeed.h"
#include "HubTesting.h"
#include "ZoomGeometry.h"
#include "ZoomWidget.h"
#include "hakmar/HakmarTesting.h"
#include "platform/Clock.h"

namespace ravix {
namespace {

// A window that writes down where the left button went down and up, painted with a pattern so
// that the magnified picture shows something.
class ClickTarget : public QWidget {
 public:
  // Frameless and kept on top, so the recorded global points are the window's own and no other
  // window covers the point a gaze click lands on.
  ClickTarget() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {}
  // Global positions of left-button presses, in the order they came; the tests compare them
  // directly with desktop points.
  std::vector<QPoint> presses;
  std::vector<QPoint> releases;

 protected:
  // Stripes 10 px wide start every 20 px and alternate in colour: x = 0 is yellow because (0 / 20)
  // % 2 is 0, x = 20 is dark green, x = 40 is yellow again. The magnified picture therefore has
  // visible content to compare against.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    for (int x = 0; x < width(); x += 20) {
      painter.fillRect(x, 0, 10, height(), (x / 20) % 2 ? Qt::darkGreen : Qt::yellow);
    }
  }
  // Only the left button is recorded, in global coordinates, so other buttons a click might send
  // do not show up as presses.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) presses.push_back(event->globalPosition().toPoint());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) releases.push_back(event->globalPosition().toPoint());
  }
};

// True once the native window exists and is exposed. False if that has not happened within 10 s,
// so callers can assert on it rather than act on an unmapped window.
bool showAndWait(QWidget& window) {
  window.show();
  return processEventsUntil(
      [&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 10'000);
}

// Counts the zoom's end reports so the tests can check that each zoom ends exactly once.
class HubZoomTest : public HubTestBase {
 protected:
  // Counts what the Hub's and the magnifier's end signals report.
  void watch(Hub& hub) {
    // Connect before any zoom ends, or its reports are missed; the counters are never reset here,
    // so a test resets them itself where it needs to.
    QObject::connect(&hub, &Hub::endZoomWidgetUpdate, [this] { ++updatesEnded_; });
    QObject::connect(hub.zoomWidget(), &ZoomWidget::finishedHideAnimation,
                     [this] { ++magnifierGone_; });
  }
  // Number of endZoomWidgetUpdate signals, one for each call of endZoom that actually ended a
  // zoom.
  int updatesEnded_ = 0;
  // Number of finishedHideAnimation reports from the magnifier.
  int magnifierGone_ = 0;
};

TEST_F(HubZoomTest, AGazeClickInsideThePictureLandsAtTheMatchingDesktopPoint) {
  clickOnlyByFedGazeDwell();
  HubForTesting hub;
  ASSERT_NE(hub.zoomWidget(), nullptr);
  watch(hub);
  ASSERT_TRUE(
      processEventsUntil([] { return (hakmarState() & HAKMAR_STATE_KEYBOARD_HOOK) != 0; }, 10'000))
      << "the hook thread never started its hooks";
  // The test's window belongs to this process, where clicks are otherwise not performed.
  hub.hookThread()->setClicksOnThisProcess(true);

  ClickTarget target;
  target.setGeometry(100, 100, 500, 400);
  ASSERT_TRUE(showAndWait(target)) << "the click target was never shown";

  const QPoint centre(300, 250);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The expected placement comes from the same zoomPlacement the Hub uses, with the primary screen
  // as both the click's screen and the target.
  const ZoomPlacement placement = zoomPlacement(centre, screen, screen);
  hub.doZoomClick(centre);
  ASSERT_TRUE(hub.isZoomActive());
  EXPECT_EQ(hub.zoomOriginRect(), placement.origin);
  EXPECT_TRUE(hub.zoomUpdateTimer().isActive()) << "the magnifier is repainted while open";
  EXPECT_NE(hakmarState() & HAKMAR_STATE_ZOOMING, 0) << "the hook library was not told to zoom";
  ASSERT_TRUE(processEventsUntil([&] { return hub.zoomWidget()->isVisible(); }, 10'000))
      << "the magnifier never showed";

  // A point three quarters across and a quarter down the picture stands for the same share of
  // the magnified area.
  const QRect zoom = placement.zoom;
  const QRect origin = placement.origin;
  // Integer shares of the zoom rectangle: for a zoom 800 × 600 at (200, 100), the gaze point is
  // (200 + 600, 100 + 150) = (800, 250).
  const QPoint gaze(zoom.left() + zoom.width() * 3 / 4, zoom.top() + zoom.height() / 4);
  const QPoint matching(origin.left() + origin.width() * 3 / 4, origin.top() + origin.height() / 4);
  auto* inject =
      hakmarLibrary().function<decltype(HakmarTest_Inject_Gaze)>("HakmarTest_Inject_Gaze");
  ASSERT_NE(inject, nullptr);
  QElapsedTimer looking;
  looking.start();
  // One gaze sample is fed every kGazeSampleMs until the window reports a press or 10 s have
  // passed, so the dwell can complete.
  while (target.presses.empty() && looking.elapsed() < 10'000) {
    inject(platform::nowMs(), gaze.x(), gaze.y(), true, true, true);
    processEventsFor(kGazeSampleMs);
  }
  ASSERT_FALSE(target.presses.empty())
      << "looked 10 s inside the picture waiting for a dwell click in the window below";
  // Up to 2 px of difference is accepted, to allow for rounding when the magnified point is scaled
  // back to the desktop.
  EXPECT_LE((target.presses[0] - matching).manhattanLength(), 2)
      << "pressed at (" << target.presses[0].x() << ", " << target.presses[0].y()
      << "), the matching point is (" << matching.x() << ", " << matching.y() << ")";

  // The zoom ends after the click rather than during it, so the test waits for the magnifier's
  // report before checking anything.
  ASSERT_TRUE(processEventsUntil([&] { return magnifierGone_ > 0; }, 10'000))
      << "the click inside the picture never ended the zoom";
  EXPECT_FALSE(hub.isZoomActive());
  EXPECT_EQ(updatesEnded_, 1);
  EXPECT_FALSE(hub.zoomUpdateTimer().isActive());
  EXPECT_EQ(hakmarState() & HAKMAR_STATE_ZOOMING, 0) << "the hook library still zooms";
  EXPECT_FALSE(hub.zoomWidget()->hasPicture());
  hub.hookThread()->setClicksOnThisProcess(false);
}

TEST_F(HubZoomTest, EveryWayOfEndingAZoomEndsItOnce) {
  HubForTesting hub;
  ASSERT_NE(hub.zoomWidget(), nullptr);
  ASSERT_TRUE(processEventsUntil(hookLoopStarted, 10'000))
      << "the hook thread never started its hooks";
  // Eye tracking is paused so that only each case's own calls end the zoom.
  hub.hookThread()->pauseEyeTracking();
  watch(hub);
  const QPoint centre(640, 512);
  const struct Case {
    const char* name;
    std::function<void()> end;
    // The expected count of end reports: the replacing case opens two zooms, because doZoomClick
    // first ends the open zoom with ZoomEnd::AtOnce.
    int zooms;  // opened by the case, each reported gone once
  } cases[] = {
      {"finished by a click inside", [&] { hub.finishZoomClick(); }, 1},
      {"escaped by a click outside", [&] { hub.escapeZoomClick(); }, 1},
      {"finished and escaped at once",
       [&] {
         // The escape that follows finds zoomActive_ already false, so endZoom returns without
         // ending anything a second time.
         hub.finishZoomClick();
         hub.escapeZoomClick();
       },
       1},
      {"escaped by the hot key", [&] { hub.toggleZoom(); }, 1},
      {"replaced by a new zoom, then escaped",
       [&] {
         // The first zoom is ended here, before the desktop is grabbed, and the second is ended by
         // the escape.
         hub.doZoomClick(QPoint(100, 100));
         hub.escapeZoomClick();
       },
       2},
  };
  for (const Case& c : cases) {
    // The counters are reset for each case, because watch was connected only once.
    updatesEnded_ = 0;
    magnifierGone_ = 0;
    hub.doZoomClick(centre);
    ASSERT_TRUE(hub.isZoomActive()) << c.name;
    c.end();
    EXPECT_FALSE(hub.isZoomActive()) << c.name;
    EXPECT_TRUE(processEventsUntil([&] { return magnifierGone_ >= c.zooms; }, 10'000))
        << c.name << ": waited for the magnifier to go";
    // A watch that no second report comes within four of the magnifier's end delays.
    processEventsFor(4 * ZoomWidget::kFinishedDelayMs);
    EXPECT_EQ(magnifierGone_, c.zooms) << c.name << ": reported gone once a zoom";
    EXPECT_EQ(updatesEnded_, c.zooms) << c.name << ": the repaints stopped once a zoom";
    EXPECT_FALSE(hub.zoomUpdateTimer().isActive()) << c.name;
    EXPECT_EQ(hakmarState() & HAKMAR_STATE_ZOOMING, 0) << c.name << ": the library still zooms";
    EXPECT_FALSE(hub.zoomWidget()->hasPicture()) << c.name << ": the picture was kept";
  }

  // The hot key opens a zoom at the cursor when none is open.
  QCursor::setPos(centre);
  ASSERT_TRUE(processEventsUntil([&] { return QCursor::pos() == centre; }, 10'000))
      << "the pointer never reached the zoom's centre";
  hub.toggleZoom();
  ASSERT_TRUE(hub.isZoomActive());
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(hub.zoomOriginRect(), zoomPlacement(centre, screen, screen).origin);

  // Closing the Hub ends the open zoom too; a finish arriving while it closes changes nothing.
  updatesEnded_ = 0;
  // Closing ends the open zoom; the finish that follows returns at once because closing_ is set,
  // which keeps updatesEnded_ at 1.
  hub.close();
  hub.finishZoomClick();
  EXPECT_FALSE(hub.isZoomActive());
  EXPECT_EQ(updatesEnded_, 1);
  EXPECT_FALSE(hub.zoomWidget()->hasPicture());
  EXPECT_EQ(hakmarState() & HAKMAR_STATE_ZOOMING, 0);
}

TEST_F(HubZoomTest, AZoomAimedAtAClickKindButtonIsRefusedAndASuccessfulOneEndsTheEvent) {
  HubForTesting hub;
  ASSERT_TRUE(processEventsUntil(hookLoopStarted, 10'000))
      << "the hook thread never started its hooks";
  hub.hookThread()->pauseEyeTracking();
  // Disconnected so that only the test's direct handleHook calls reach the Hub.
  QObject::disconnect(hub.hookThread(), &HakmarThread::HakmarEvent, &hub, &Hub::handleHook);
  int forwarded = 0;
  QObject::connect(&hub, &Hub::passOnHookUnMapped, [&] { ++forwarded; });
  QWidget button(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  button.setGeometry(1200, 400, 60, 60);
  ASSERT_TRUE(showAndWait(button)) << "the button was never shown";
  // The point (1230, 430) lies inside this button, which spans 1200–1260 by 400–460.
  hub.zoomWidget()->addToIgnoreZoomList(&button);

  // With HAKMAR_FLAG_ON_THIS_PROCESS set and the point on an ignored widget, attemptZoom returns
  // false without calling doZoomClick.
  hub.handleHook(QPoint(1230, 430), 100, HAKMAR_EVENT_DWELL, 0, DO_CUSTOM_ACTION_2,
                 HAKMAR_SOURCE_EYE, HAKMAR_FLAG_ON_THIS_PROCESS);
  EXPECT_FALSE(hub.isZoomActive()) << "a zoom opened over a click-kind button";
  EXPECT_EQ(forwarded, 1) << "a refused zoom is passed on like any event";

  hub.handleHook(QPoint(300, 300), 100, HAKMAR_EVENT_DWELL, 0, DO_CUSTOM_ACTION_2,
                 HAKMAR_SOURCE_SYNTHETIC, HAKMAR_FLAG_NONE);
  EXPECT_FALSE(hub.isZoomActive()) << "a relaunch's synthetic zoom action opened a zoom";

  forwarded = 0;
  // Without the on-this-process flag the ignore list is not consulted, so the zoom opens and takes
  // the event.
  hub.handleHook(QPoint(300, 300), 100, HAKMAR_EVENT_DWELL, 0, DO_CUSTOM_ACTION_2,
                 HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
  EXPECT_TRUE(hub.isZoomActive());
  EXPECT_EQ(forwarded, 0) << "the zoom took the event: nothing follows it";
  hub.escapeZoomClick();
}

TEST_F(HubZoomTest, TheZoomAndDragButtonsQueueTheirActions) {
  HubForTesting hub;
  ASSERT_TRUE(processEventsUntil(hookLoopStarted, 10'000))
      << "the hook thread never started its hooks";
  hub.hookThread()->pauseEyeTracking();
  HakmarThread& hooks = *hub.hookThread();

  // The queue is flushed before each step, so the peek sees only the actions the button queued.
  hooks.flushQueue();
  // DO_SLD_A is enqueued before DO_SLD_B, which makes it the next action.
  hub.doStraightDragClick();
  EXPECT_EQ(hooks.peekNextAction(kHakmarPrimaryQueue), DO_SLD_A);

  hooks.flushQueue();
  // triggerZoomClick first restores the last consumed action, then pushes DO_CUSTOM_ACTION_2 to
  // the front, so the zoom comes before whatever was restored.
  hub.triggerZoomClick();
  EXPECT_EQ(hooks.peekNextAction(kHakmarPrimaryQueue), DO_CUSTOM_ACTION_2)
      << "the next click opens a zoom";
}

TEST_F(HubZoomTest, ADragEndedInsideAZoomRunsAfterTheMagnifierHasGone) {
  HubForTesting hub;
  ASSERT_TRUE(processEventsUntil(hookLoopStarted, 10'000))
      << "the hook thread never started its hooks";
  hub.hookThread()->pauseEyeTracking();
  QObject::disconnect(hub.hookThread(), &HakmarThread::HakmarEvent, &hub, &Hub::handleHook);
  watch(hub);
  ClickTarget target;
  target.setGeometry(100, 100, 500, 400);
  ASSERT_TRUE(showAndWait(target)) << "the drag's window was never shown";

  const QPoint start(150, 150);
  // The drag's first point is taken before the zoom opens.
  hub.handleHook(start, 100, HAKMAR_EVENT_DWELL, 0, DO_SLD_A, HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
  hub.doZoomClick(QPoint(400, 400));
  ASSERT_TRUE(hub.isZoomActive());
  const QPoint end(450, 420);
  QCursor::setPos(end);
  ASSERT_TRUE(processEventsUntil([&] { return QCursor::pos() == end; }, 10'000))
      << "the pointer never reached the drag's end";
  // This event's own point lies outside the target; the release is expected where the cursor was
  // moved above.
  hub.handleHook(QPoint(900, 700), 100, HAKMAR_EVENT_DWELL, 0, DO_SLD_B, HAKMAR_SOURCE_EYE,
                 HAKMAR_FLAG_NONE);
  // The drag's end arrives while the zoom is open, so the Hub holds it back instead of running it.
  ASSERT_TRUE(hub.isDragHeldForZoom());

  hub.finishZoomClick();
  ASSERT_TRUE(processEventsUntil([&] { return !target.releases.empty(); }, 10'000))
      << "the held-back drag never ran after the zoom ended";
  // The count is read once the release has been seen, so a value of 1 shows the magnifier had
  // already gone when the drag ran.
  EXPECT_EQ(magnifierGone_, 1) << "the drag ran before the magnifier had gone";
  ASSERT_EQ(target.presses.size(), 1u);
  EXPECT_EQ(target.presses[0], start);
  EXPECT_EQ(target.releases[0], end);
}

}  // namespace
}  // namespace ravix
