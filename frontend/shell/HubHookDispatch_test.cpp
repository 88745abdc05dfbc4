// Tests of the Hub's hook-event dispatch over the simulated device and the real hook library
// stand-in: events cross from the hook thread with every value, the action handling routes each
// kind of event (zoom lock, drags on and off the front end's windows), a dwell acts on the
// settings window only when it began there, and a drag whose end arrives during a zoom runs once,
// with the real pointer, when the zoom closes.
#include <gtest/gtest.h>

#include <QCursor>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <optional>
#include <thread>
#include <vector>

#include "HubTesting.h"

namespace ravix {
namespace {

struct HookValues {
  QPoint pos;
  qreal progress;
  Hakmar_Event eventType;
  VKeyCode keyCode;
  Hakmar_Action action;
  Hakmar_Source source;
  Hakmar_Flags flags;
  bool onGuiThread;
};

class HubHookDispatchTest : public HubTestBase {
 protected:
  // The Hub hears only the events the test sends: the simulated eye's own events stop, and the
  // hook thread is cut off from handleHook where a test calls it directly.
  // False when the hook thread never started its hooks.
  static bool quieten(Hub& hub, bool keepHookThreadConnection = false) {
    if (!processEventsUntil(hookLoopStarted, 10'000)) return false;
    hub.hookThread()->pauseEyeTracking();
    if (!keepHookThreadConnection) {
      QObject::disconnect(hub.hookThread(), &HakmarThread::HakmarEvent, &hub, &Hub::handleHook);
    }
    return true;
  }
};

TEST_F(HubHookDispatchTest, AnEventFromTheHookThreadReachesTheHubWithAllSevenValues) {
  HubForTesting hub;
  ASSERT_TRUE(hub.eyeTrackerStarted());
  ASSERT_TRUE(quieten(hub, true)) << "the hook thread never started its hooks";
  constexpr VKeyCode kMarkerKey = 0x41;  // tells the test's event from any other
  std::optional<HookValues> received;
  QObject::connect(&hub, &Hub::passOnHookUnMapped,
                   [&](QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                       Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags) {
                     if (keyCode != kMarkerKey) return;
                     received = HookValues{
                         pos,    progress, eventType, keyCode,
                         action, source,   flags,     QThread::currentThread() == hub.thread()};
                   });
  std::thread worker([&hub] {
    emit hub.hookThread()->HakmarEvent(QPoint(321, 123), 37.5, HAKMAR_EVENT_BLINK, kMarkerKey,
                                       DO_RIGHT_CLICK, HAKMAR_SOURCE_KEYBOARD,
                                       HAKMAR_FLAG_ON_THIS_PROCESS);
  });
  worker.join();
  ASSERT_TRUE(processEventsUntil([&] { return received.has_value(); }, 10'000))
      << "the event emitted on a worker thread never reached the toolbars' signal";
  EXPECT_EQ(received->pos, QPoint(321, 123));
  EXPECT_EQ(received->progress, 37.5);
  EXPECT_EQ(received->eventType, HAKMAR_EVENT_BLINK);
  EXPECT_EQ(received->keyCode, kMarkerKey);
  EXPECT_EQ(received->action, DO_RIGHT_CLICK);
  EXPECT_EQ(received->source, HAKMAR_SOURCE_KEYBOARD);
  EXPECT_EQ(received->flags, HAKMAR_FLAG_ON_THIS_PROCESS);
  EXPECT_TRUE(received->onGuiThread) << "handleHook must run on the GUI thread";
}

TEST_F(HubHookDispatchTest, EachKindOfEventIsRoutedAsItsActionAsks) {
  HubForTesting hub;
  ASSERT_TRUE(hub.eyeTrackerStarted());
  ASSERT_TRUE(quieten(hub)) << "the hook thread never started its hooks";
  HakmarThread& hooks = *hub.hookThread();
  int forwarded = 0;
  QObject::connect(&hub, &Hub::passOnHookUnMapped, [&] { ++forwarded; });
  int actionsSent = 0;
  QObject::connect(&hub, &Hub::sendActionHook, [&] { ++actionsSent; });

  const QPoint at(200, 150);
  const struct Case {
    const char* name;
    bool zoomLock;
    Hakmar_Action queued;  // one-shot action waiting in queue 1 before the event
    Hakmar_Action action;
    qreal progress;
    Hakmar_Flags flags;
    Hakmar_Action nextInQueue1;
    bool zoomOpens = false;  // a zoom that opens takes the event: nothing is passed on
  } cases[] = {
      {"a right click with the zoom lock puts the zoom in front", true, HAKMAR_NO_ACTION,
       DO_RIGHT_CLICK, 100, HAKMAR_FLAG_NONE, DO_CUSTOM_ACTION_2},
      {"the zoom click itself puts no second zoom in front", true, HAKMAR_NO_ACTION,
       DO_CUSTOM_ACTION_2, 100, HAKMAR_FLAG_NONE, DO_LEFT_CLICK, true},
      {"a gesture's start skips the action handling", true, HAKMAR_NO_ACTION, DO_RIGHT_CLICK,
       kHakmarProgressNone, HAKMAR_FLAG_NONE, DO_LEFT_CLICK},
      {"a plain move asks for nothing", true, HAKMAR_NO_ACTION, HAKMAR_NO_ACTION, 0,
       HAKMAR_FLAG_NONE, DO_LEFT_CLICK},
      {"a drag started on the front end's own window empties queue 1", false, DO_RIGHT_CLICK,
       DO_SLD_A, 100, HAKMAR_FLAG_ON_THIS_PROCESS, DO_LEFT_CLICK},
      {"a drag started elsewhere keeps queue 1", false, DO_RIGHT_CLICK, DO_SLD_A, 100,
       HAKMAR_FLAG_NONE, DO_RIGHT_CLICK},
      {"a drag ended on the front end's own window empties queue 1", false, DO_RIGHT_CLICK,
       DO_SLD_B, 100, HAKMAR_FLAG_ON_THIS_PROCESS, DO_LEFT_CLICK},
  };
  for (const Case& c : cases) {
    hub.lockZoomClick(c.zoomLock);
    hooks.flushQueue();
    if (c.queued != HAKMAR_NO_ACTION) hooks.enqueueAction(kHakmarPrimaryQueue, c.queued, false);
    forwarded = 0;
    actionsSent = 0;
    hub.handleHook(at, c.progress, HAKMAR_EVENT_DWELL, 0, c.action, HAKMAR_SOURCE_EYE, c.flags);
    EXPECT_EQ(hooks.peekNextAction(kHakmarPrimaryQueue), c.nextInQueue1) << c.name;
    EXPECT_EQ(actionsSent, 1) << c.name;
    EXPECT_EQ(hub.isZoomActive(), c.zoomOpens) << c.name;
    EXPECT_EQ(forwarded, c.zoomOpens ? 0 : 1)
        << c.name << ": every other event reaches the toolbars";
    if (hub.isZoomActive()) hub.escapeZoomClick();
  }
  EXPECT_EQ(hub.dragStartPoint(), at) << "a drag started elsewhere starts at the event's point";
}

// The settings window shows over the person's program; a dwell they began on their program (a
// toolbar sliding away over it, say) completes on the window: it only looks there. A dwell begun
// on the window acts.
TEST_F(HubHookDispatchTest, ADwellActsOnTheSettingsWindowOnlyWhenItBeganThere) {
  HubForTesting hub;
  ASSERT_TRUE(quieten(hub)) << "the hook thread never started its hooks";
  hub.show();
  ASSERT_TRUE(processEventsUntil([&] { return hub.isVisible(); }, 10'000))
      << "the settings window did not show";
  const QPoint onWindow = hub.geometry().center();
  QCursor::setPos(onWindow);
  ASSERT_TRUE(processEventsUntil([&] { return hub.testAttribute(Qt::WA_UnderMouse); }, 10'000))
      << "the pointer did not reach the settings window";
  const QPoint onProgram(hub.geometry().right() + 40, onWindow.y());
  QSignalSpy passed(&hub, &Hub::passOnHook);
  const struct {
    const char* name;
    QPoint begun;
    Hakmar_Action acting;
  } cases[] = {
      {"begun on the person's program", onProgram, HAKMAR_NO_ACTION},
      {"begun on the window", onWindow, DO_LEFT_CLICK},
  };
  for (const auto& c : cases) {
    hub.handleHook(c.begun, kHakmarProgressNone, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                   HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
    passed.clear();
    hub.handleHook(onWindow, 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE,
                   HAKMAR_FLAG_ON_THIS_PROCESS);
    ASSERT_EQ(passed.count(), 1) << c.name << ": the completion did not reach the window";
    EXPECT_EQ(passed.at(0).at(4).value<Hakmar_Action>(), c.acting) << c.name;
  }
}

TEST_F(HubHookDispatchTest, AClosingHubNeitherActsOnNorForwardsEvents) {
  HubForTesting hub;
  ASSERT_TRUE(hub.eyeTrackerStarted());
  ASSERT_TRUE(quieten(hub)) << "the hook thread never started its hooks";
  hub.lockZoomClick(true);
  hub.hookThread()->flushQueue();
  int emitted = 0;
  QObject::connect(&hub, &Hub::passOnHookUnMapped, [&] { ++emitted; });
  QObject::connect(&hub, &Hub::sendActionHook, [&] { ++emitted; });
  hub.close();
  ASSERT_TRUE(hub.isClosing());
  hub.handleHook(QPoint(5, 5), 100, HAKMAR_EVENT_DWELL, 0, DO_RIGHT_CLICK, HAKMAR_SOURCE_EYE,
                 HAKMAR_FLAG_NONE);
  EXPECT_EQ(emitted, 0);
  EXPECT_EQ(hub.hookThread()->peekNextAction(kHakmarPrimaryQueue), DO_LEFT_CLICK)
      << "a closing Hub put the zoom in front";
}

TEST_F(HubHookDispatchTest, AMouseLeftClickShowsNoClickIndicatorButIsRememberedForScrolling) {
  HubForTesting hub;
  ASSERT_TRUE(hub.eyeTrackerStarted());
  ASSERT_TRUE(quieten(hub)) << "the hook thread never started its hooks";
  int waitsForClick = 0;
  QObject::connect(&hub, &Hub::startWaitForClickTimer, [&] { ++waitsForClick; });

  const QPoint clicked(300, 200);
  hub.handleHook(clicked, 0, HAKMAR_EVENT_MOUSE_CLICK, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_MOUSE,
                 HAKMAR_FLAG_NONE);
  EXPECT_FALSE(hub.indicatorHideTimer().isActive()) << "a mouse click showed the indicator";
  EXPECT_EQ(waitsForClick, 1) << "the foreground window is looked at after every click";
  EXPECT_EQ(hub.savedCursorPoint(), clicked);

  // An eye click shows the indicator, which hides itself 500 ms later; it is no mouse point.
  hub.handleHook(QPoint(40, 40), 100, HAKMAR_EVENT_DWELL, 0, DO_RIGHT_CLICK, HAKMAR_SOURCE_EYE,
                 HAKMAR_FLAG_NONE);
  EXPECT_TRUE(hub.indicatorHideTimer().isActive());
  EXPECT_EQ(waitsForClick, 2);
  EXPECT_EQ(hub.savedCursorPoint(), clicked);
}

// A window that writes down where the mouse buttons went down and up.
class ClickRecorder : public QWidget {
 public:
  ClickRecorder() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {}
  std::vector<QPoint> presses;
  std::vector<QPoint> releases;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    presses.push_back(event->globalPosition().toPoint());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    releases.push_back(event->globalPosition().toPoint());
  }
};

TEST_F(HubHookDispatchTest, ADragEndedDuringAZoomRunsOnceWhenTheZoomCloses) {
  HubForTesting hub;
  ASSERT_TRUE(hub.eyeTrackerStarted());
  ASSERT_TRUE(quieten(hub)) << "the hook thread never started its hooks";
  ClickRecorder recorder;
  recorder.setGeometry(100, 100, 400, 300);
  recorder.show();
  ASSERT_TRUE(processEventsUntil(
      [&] { return recorder.windowHandle() && recorder.windowHandle()->isExposed(); }, 10'000))
      << "the recording window was never shown";

  const QPoint start(150, 150);
  const QPoint end(420, 330);
  hub.handleHook(start, 100, HAKMAR_EVENT_DWELL, 0, DO_SLD_A, HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
  hub.setZoomActive(true);
  // While the magnifier is open, the drag ends where the cursor is, not at the event's point.
  QCursor::setPos(end);
  ASSERT_TRUE(processEventsUntil([&] { return QCursor::pos() == end; }, 10'000))
      << "the pointer never reached the drag's end";
  for (int i = 0; i < 3; ++i) {
    hub.handleHook(QPoint(10, 10), 100, HAKMAR_EVENT_DWELL, 0, DO_SLD_B, HAKMAR_SOURCE_EYE,
                   HAKMAR_FLAG_NONE);
  }
  EXPECT_TRUE(hub.isDragHeldForZoom());
  processEventsUntil([] { return false; }, 300);
  EXPECT_TRUE(recorder.presses.empty()) << "the drag ran while the zoom was still open";

  // The zoom closes; its close may be reported more than once.
  hub.setZoomActive(false);
  hub.finishStraightLineDrag();
  hub.finishStraightLineDrag();
  ASSERT_TRUE(processEventsUntil([&] { return !recorder.releases.empty(); }, 10'000))
      << "the held-back drag never released the button";
  processEventsUntil([] { return false; }, 300);
  ASSERT_EQ(recorder.presses.size(), 1u) << "the held-back drag must run exactly once";
  ASSERT_EQ(recorder.releases.size(), 1u);
  EXPECT_EQ(recorder.presses[0], start);
  EXPECT_EQ(recorder.releases[0], end);
}

}  // namespace
}  // namespace ravix
