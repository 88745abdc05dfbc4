// The Hub's scrolling over the real hook library stand-in under Xvfb: the scrolling slots switch
// the overlay's directions, the scrolling target brings a hidden overlay back, a hot spot ends
// gaze scrolling unless left clicks are locked, and a button scroll really turns the wheel of the
// window under the cursor and then gives eye tracking back as the person had it. The simulated
// person is away, so no gaze turns the wheel besides the buttons.
#include <gtest/gtest.h>

#include <QCursor>
#include "Settings.h"
#include <QWheelEvent>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "ClickTriggerWidgets.h"
#include "HotSpot.h"
#include "HubTesting.h"
#include "ScrollWidget.h"
#include "SmoothScroll.h"
#include "ToolbarManager.h"
#include "ToolbarPassState.h"
#include "WindowUnderPoint.h"
#include "platform/x11/QtWindowId.h"
#include "platform/x11/X11Display.h"

namespace ravix {
namespace {

// A window that adds up the wheel it is turned by (120 a notch; up and right positive).
class WheelRecorder : public QWidget {
 public:
  int up = 0;
  int down = 0;
  int right = 0;
  int left = 0;

 protected:
  void wheelEvent(QWheelEvent* event) override {
    const QPoint delta = event->angleDelta();
    (delta.y() > 0 ? up : down) += std::abs(delta.y());
    // Qt reports a turn to the right as a negative x.
    (delta.x() < 0 ? right : left) += std::abs(delta.x());
    event->accept();
  }
};

bool eyeTrackingPausedInTheLibrary() { return (hakmarState() & HAKMAR_STATE_EYE_PAUSED) != 0; }

class HubScrollingTest : public HubPlayingHookEventsTest {
 protected:
  void SetUp() override {
    setenv("EYESIM_SCENARIO", "away", 1);
    HubPlayingHookEventsTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(hub_->eyeTrackerStarted());
    ASSERT_NE(hub_->scrollWidget(), nullptr);
    // The start-up splash would cover the recording window in the middle of the screen.
    if (hub_->startupSplash()) hub_->startupSplash()->hide();
  }
  void TearDown() override {
    HubPlayingHookEventsTest::TearDown();
    unsetenv("EYESIM_SCENARIO");
  }
  ScrollWidget& overlay() { return *hub_->scrollWidget(); }
  void setMode(int mode) {
    overlay().setHorizontalScrolling((mode & ScrollOverlayControl::kHorizontal) != 0);
    overlay().setVerticalScrolling((mode & ScrollOverlayControl::kVertical) != 0);
  }
  // A recording window under the cursor's parking place, the middle of the desktop.
  void showRecorder(WheelRecorder& recorder) {
    const QPoint centre = hub_->desktopRect().center();
    recorder.setGeometry(QRect(centre - QPoint(200, 150), QSize(400, 300)));
    recorder.show();
    recorder.raise();
    ASSERT_TRUE(processEventsUntil(
        [&] { return QApplication::widgetAt(recorder.geometry().center()) == &recorder; }, 10'000))
        << "the recording window never came out on top";
    // The X server, which routes the wheel, must have it on top there too.
    platform::X11Display display;
    const QPoint middle = recorder.geometry().center();
    std::string covered;
    ASSERT_TRUE(processEventsUntil(
        [&] {
          covered = platform::x11test::waitUntilOnTopAt(display, platform::windowIdOf(recorder),
                                                        {middle.x(), middle.y()},
                                                        std::chrono::milliseconds(0));
          return covered.empty();
        },
        10'000))
        << "waited 10 s for the recording window on top of the screen: " << covered;
  }
  bool waitForButtonScrollEnd() {
    return processEventsUntil(
        [this] { return hub_->smoothScroll() && !hub_->smoothScroll()->isRunning(); }, 15'000);
  }
};

TEST_F(HubScrollingTest, TheScrollingSlotsSwitchTheOverlaysDirections) {
  using Slot = void (Hub::*)();
  const struct {
    const char* name;
    Slot slot;
    int before;
    int after;
  } cases[] = {
      {"startScrolling", &Hub::startScrolling, 0, 1},
      {"startHScrolling", &Hub::startHScrolling, 0, 1},
      {"startAllScrolling", &Hub::startAllScrolling, 2, 3},
      {"toggleScrolling in mode 1", &Hub::toggleScrolling, 1, 0},
      {"toggleScrolling in mode 3", &Hub::toggleScrolling, 3, 1},
      {"toggleScrolling in mode 2", &Hub::toggleScrolling, 2, 1},
      {"toggleHScrolling in mode 2", &Hub::toggleHScrolling, 2, 0},
      {"toggleHScrolling in mode 1", &Hub::toggleHScrolling, 1, 2},
      {"toggleAllScrolling in mode 3", &Hub::toggleAllScrolling, 3, 0},
      {"toggleAllScrolling in mode 1", &Hub::toggleAllScrolling, 1, 3},
      {"toggleAllScrolling in mode 0", &Hub::toggleAllScrolling, 0, 3},
  };
  for (const auto& c : cases) {
    setMode(c.before);
    (hub_.get()->*c.slot)();
    EXPECT_EQ(overlay().scrollMode(), c.after) << c.name;
    EXPECT_EQ(overlay().isVisible(), c.after != 0) << c.name;
  }
  setMode(0);
}

TEST_F(HubScrollingTest, AHotSpotEndsGazeScrollingUnlessLeftClicksAreLocked) {
  RavixLeftClickTriggerWidget leftClick(QString(), nullptr);
  hub_->buttons.insert(QStringLiteral("Left Click"), &leftClick);
  HotSpot hotSpot;

  setMode(ScrollOverlayControl::kBoth);
  hub_->handleHotSpotHover(nullptr);
  EXPECT_EQ(overlay().scrollMode(), ScrollOverlayControl::kBoth) << "no hot spot";
  leftClick.setState(2);
  hub_->handleHotSpotHover(&hotSpot);
  EXPECT_EQ(overlay().scrollMode(), ScrollOverlayControl::kBoth) << "left clicks are locked";
  leftClick.setState(1);
  hub_->handleHotSpotHover(&hotSpot);
  EXPECT_EQ(overlay().scrollMode(), ScrollOverlayControl::kNone);
  EXPECT_FALSE(overlay().isVisible());
}

// The toolbar manager's hot-spot hover reaches the Hub: a gaze beyond the screen's edge at a hot
// spot, handed to the Hub as the hook thread hands it, ends gaze scrolling.
TEST_F(HubScrollingTest, AGazeBeyondTheEdgeAtAHotSpotEndsGazeScrolling) {
  ASSERT_NE(hub_->toolbarManager(), nullptr);
  ASSERT_FALSE(hub_->toolbarManager()->getHotSpots().isEmpty());
  const HotSpot& spot = *hub_->toolbarManager()->getHotSpots().first();
  const QRect beyondEdge = spot.outsideRect();
  ASSERT_TRUE(beyondEdge.isValid());
  // A Left Click button whose clicks are not locked (the default layout has none).
  RavixLeftClickTriggerWidget leftClick(QString(), nullptr);
  hub_->buttons.insert(QStringLiteral("Left Click"), &leftClick);
  setMode(ScrollOverlayControl::kBoth);
  ASSERT_TRUE(overlay().isVisible());
  hub_->handleHook(beyondEdge.center(), kHakmarProgressNone, HAKMAR_EVENT_MOVE, 0, HAKMAR_NO_ACTION,
                   HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
  EXPECT_EQ(overlay().scrollMode(), ScrollOverlayControl::kNone)
      << "the hot spot's hover did not reach the Hub";
  EXPECT_FALSE(overlay().isVisible());
}

TEST_F(HubScrollingTest, TheChosenTargetBringsTheHiddenOverlayBackAndParksTheCursorThere) {
  setMode(ScrollOverlayControl::kVertical);
  hub_->doSetScrollingTarget();
  EXPECT_FALSE(overlay().isVisible()) << "the overlay hides while the target is chosen";
  EXPECT_EQ(overlay().scrollMode(), ScrollOverlayControl::kVertical);
  EXPECT_EQ(hooks().peekNextAction(kHakmarPrimaryQueue), DO_CUSTOM_ACTION_3);

  const QPoint target = hub_->desktopRect().topLeft() + QPoint(300, 200);
  hub_->handleHook(target, 100, HAKMAR_EVENT_DWELL, 0, DO_CUSTOM_ACTION_3, HAKMAR_SOURCE_EYE,
                   HAKMAR_FLAG_NONE);
  EXPECT_TRUE(overlay().isVisible());
  EXPECT_EQ(hub_->scrollTargetPoint(), target);
  EXPECT_EQ(overlay().parkingPlace(), target);

  // While shown, the overlay gets the eye events: the gaze below its dead zone scrolls down.
  const QRect screen = overlay().screenRect();
  hub_->handleHook(QPoint(screen.center().x(), screen.bottom()), kHakmarProgressNone,
                   HAKMAR_EVENT_MOVE, 0, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
  EXPECT_LT(overlay().verticalSpeed(), 0);
  setMode(0);
}

TEST_F(HubScrollingTest, HidingTheOverlayLeavesAPausedPersonPaused) {
  hooks().pauseEyeTracking();
  ASSERT_TRUE(eyeTrackingPausedInTheLibrary());
  hub_->toggleScrolling();
  ASSERT_TRUE(overlay().isVisible());
  hub_->toggleScrolling();
  ASSERT_FALSE(overlay().isVisible());
  EXPECT_TRUE(eyeTrackingPausedInTheLibrary()) << "hiding the overlay moved the cursor by gaze";
  EXPECT_TRUE(hooks().isEyeTrackingPaused());
}

TEST_F(HubScrollingTest, AButtonScrollTurnsTheWheelOfTheWindowAndRestoresEyeTrackingAsItWas) {
  WheelRecorder recorder;
  showRecorder(recorder);
  for (const bool personPaused : {true, false}) {
    personPaused ? hooks().pauseEyeTracking() : hooks().resumeEyeTracking();
    const int upBefore = recorder.up;
    hub_->doScrollUp();
    ASSERT_NE(hub_->smoothScroll(), nullptr);
    double turned = 0;
    const QMetaObject::Connection sum =
        QObject::connect(hub_->smoothScroll(), &SmoothScroll::wheelTurned,
                         [&](Qt::Orientation, qreal delta) { turned += delta; });
    EXPECT_TRUE(hooks().isEyeTrackingPaused()) << "eye tracking runs during the scroll";
    ASSERT_TRUE(waitForButtonScrollEnd()) << "the button scroll never ended";
    QObject::disconnect(sum);
    EXPECT_DOUBLE_EQ(turned, 400) << "paused " << personPaused;
    ASSERT_TRUE(processEventsUntil([&] { return recorder.up - upBefore >= 360; }, 10'000))
        << "the window was turned up by " << recorder.up - upBefore << " of 3 notches";
    EXPECT_EQ(recorder.down, 0);
    EXPECT_EQ(hooks().isEyeTrackingPaused(), personPaused)
        << "the person had eye tracking " << (personPaused ? "paused" : "running");
    EXPECT_EQ(eyeTrackingPausedInTheLibrary(), personPaused);
  }
}

// Scrolling/lines_to_jump, read by the Hub's central refresh, sets how far one press of a scroll
// button goes in either direction; "Auto" keeps the button's own ten lines (three to a notch).
TEST_F(HubScrollingTest, LinesToJumpSetsHowFarAButtonScrollsAndAutoKeepsTenLines) {
  const struct {
    const char* linesToJump;
    void (Hub::*press)();
    Qt::Orientation axis;
    double turned;
  } cases[] = {
      {"6", &Hub::doScrollUp, Qt::Vertical, 240},
      {"6", &Hub::doScrollDown, Qt::Vertical, -240},
      {"1.5", &Hub::doScrollLeft, Qt::Horizontal, -60},
      {"Auto", &Hub::doScrollDown, Qt::Vertical, -400},
      {"0", &Hub::doScrollRight, Qt::Horizontal, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("lines_to_jump ") + c.linesToJump);
    {
      Settings profile;
      profile.setValue(QStringLiteral("Scrolling/lines_to_jump"),
                       QString::fromLatin1(c.linesToJump));
    }
    hub_->readSettings();
    (hub_.get()->*c.press)();
    ASSERT_NE(hub_->smoothScroll(), nullptr);
    double turned = 0;
    bool otherAxis = false;
    const QMetaObject::Connection sum = QObject::connect(
        hub_->smoothScroll(), &SmoothScroll::wheelTurned, [&](Qt::Orientation axis, qreal delta) {
          if (axis == c.axis) {
            turned += delta;
          } else {
            otherAxis = true;
          }
        });
    ASSERT_TRUE(waitForButtonScrollEnd()) << "waited 15 s for the button scroll to end";
    QObject::disconnect(sum);
    EXPECT_DOUBLE_EQ(turned, c.turned);
    EXPECT_FALSE(otherAxis);
  }
}

TEST_F(HubScrollingTest, TwoUpRequestsScroll800AndARightRequestTurnsItsOwnWheel) {
  WheelRecorder recorder;
  showRecorder(recorder);
  hub_->doScrollUp();
  double vertical = 0;
  double horizontal = 0;
  QObject::connect(hub_->smoothScroll(), &SmoothScroll::wheelTurned,
                   [&](Qt::Orientation axis, qreal delta) {
                     (axis == Qt::Vertical ? vertical : horizontal) += delta;
                   });
  hub_->doScrollUp();
  hub_->doScrollRight();
  ASSERT_TRUE(waitForButtonScrollEnd()) << "the button scrolls never ended";
  EXPECT_DOUBLE_EQ(vertical, 800);
  EXPECT_DOUBLE_EQ(horizontal, 400);
  ASSERT_TRUE(
      processEventsUntil([&] { return recorder.up >= 720 && recorder.right >= 360; }, 10'000))
      << "the window was turned up by " << recorder.up << " and right by " << recorder.right;
  EXPECT_EQ(recorder.down + recorder.left, 0);
}

TEST_F(HubScrollingTest, TheGazeBelowTheDeadZoneTurnsTheWheelOfTheWindowUnderTheOverlay) {
  WheelRecorder recorder;
  showRecorder(recorder);
  hub_->startScrolling();
  ASSERT_TRUE(overlay().isVisible());
  const QRect screen = overlay().screenRect();
  const QPoint below(screen.center().x(), screen.bottom() - 10);
  const bool turned = processEventsUntil(
      [&] {
        hub_->handleHook(below, kHakmarProgressNone, HAKMAR_EVENT_MOVE, 0, HAKMAR_NO_ACTION,
                         HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
        return recorder.down >= 360;
      },
      10'000);
  hub_->toggleScrolling();
  ASSERT_TRUE(turned) << "the window under the overlay was turned down by " << recorder.down
                      << " of 3 notches";
  EXPECT_EQ(recorder.up, 0);
  EXPECT_FALSE(overlay().isVisible());
}

TEST_F(HubScrollingTest, AScrollStartedWithTheMouseReturnsTheCursorWhereTheClickWas) {
  const QPoint clicked = hub_->desktopRect().topLeft() + QPoint(120, 90);
  hub_->handleHook(clicked, 0, HAKMAR_EVENT_MOUSE_CLICK, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_MOUSE,
                   HAKMAR_FLAG_NONE);
  hub_->doScrollDown();
  ASSERT_TRUE(waitForButtonScrollEnd()) << "the button scroll never ended";
  ASSERT_TRUE(processEventsUntil([&] { return QCursor::pos() == clicked; }, 10'000))
      << "the cursor stayed at " << QCursor::pos().x() << ", " << QCursor::pos().y();
}

}  // namespace
}  // namespace ravix
