// The toolbars in the running Hub, for real under Xvfb with a window manager: gaze samples fed
// into the hook library (as the device would give them) reach the hot spots through the Hub; a
// gaze beyond the screen's left edge brings out the left toolbar and a look away puts it away;
// a straight-line drag started on the toolbars keeps queue 1 only on a zoom-click button; no
// toolbar opens over the calibration screen while it is shown.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include "Settings.h"
#include <functional>

#include "HotSpot.h"
#include "HubGazeFeed.h"
#include "HubTesting.h"
#include "RavixToolbarRow.h"
#include "RavixToolbarTab.h"
#include "Toolbar.h"
#include "ToolbarManager.h"
#include "ToolbarRowIcon.h"
#include "ZuntCal.h"
#include "hakmar/HakmarTesting.h"
#include "platform/Clock.h"

namespace ravix {
namespace {

class HubToolbarsTest : public HubTestBase {};

// The Hub's tracker and hook loop run and its toolbars are built; no click lands anywhere while
// the test looks around.
void readyToLookAround(Hub& hub) {
  ASSERT_TRUE(hub.eyeTrackerStarted());
  ASSERT_NE(hub.toolbarManager(), nullptr);
  ASSERT_TRUE(processEventsUntil(hookLoopStarted, 10'000)) << "the hook thread never started";
  hub.hookThread()->pauseEyeTrackingClicking();
}

TEST_F(HubToolbarsTest, AGazeBeyondTheScreenEdgeOpensTheToolbarAndALookAwayPutsItAway) {
  Hub hub;
  ASSERT_NO_FATAL_FAILURE(readyToLookAround(hub));
  GazeFeed gaze(hub);
  ASSERT_TRUE(gaze.ready()) << "the hook library took no test gaze or kept the device's";

  Toolbar* left = nullptr;
  for (Toolbar* toolbar : hub.toolbarManager()->getToolbars()) {
    if (toolbar->hotSpot() && toolbar->hotSpot()->edge() == HotSpot::kLeft) left = toolbar;
  }
  ASSERT_NE(left, nullptr) << "the default layout has a left-edge toolbar";
  const QRect beyondEdge = left->hotSpot()->outsideRect();
  ASSERT_TRUE(beyondEdge.isValid() && beyondEdge.right() < 0)
      << "the hot spot reaches beyond the left edge";
  ASSERT_FALSE(left->isVisible());

  EXPECT_TRUE(gaze.lookAtUntil(
      beyondEdge.center(), [&] { return left->isVisible(); }, 10'000))
      << "a gaze beyond the edge never brought out the toolbar";
  ASSERT_TRUE(processEventsUntil([&] { return !left->isAnimating(); }, 10'000))
      << "the toolbar never finished sliding in";
  EXPECT_EQ(left->pos(), left->shownPosition());

  const QPoint away = hub.desktopRect().center();
  ASSERT_FALSE(left->frameGeometry().contains(away));
  EXPECT_TRUE(gaze.lookAtUntil(
      away, [&] { return !left->isVisible(); }, 10'000))
      << "the toolbar stayed out though the gaze looked away";
}

TEST_F(HubToolbarsTest, NoToolbarOpensOverTheCalibrationScreenWhileItIsShown) {
  Hub hub;
  ASSERT_NO_FATAL_FAILURE(readyToLookAround(hub));
  GazeFeed gaze(hub);
  ASSERT_TRUE(gaze.ready()) << "the hook library took no test gaze or kept the device's";
  Toolbar* left = nullptr;
  for (Toolbar* toolbar : hub.toolbarManager()->getToolbars()) {
    if (toolbar->hotSpot() && toolbar->hotSpot()->edge() == HotSpot::kLeft) left = toolbar;
  }
  ASSERT_NE(left, nullptr) << "the default layout has a left-edge toolbar";
  const QPoint beyondEdge = left->hotSpot()->outsideRect().center();

  // Shown as a calibration update shows it: the hot spots stay where they are.
  ZuntCal& screen = *hub.calibrationScreen();
  screen.show();
  ASSERT_TRUE(processEventsUntil([&] { return screen.isVisible(); }, 10'000))
      << "waited for the calibration screen to show";
  gaze.lookAtFor(beyondEdge, 1500);
  EXPECT_FALSE(left->isVisible()) << "a gaze beyond the edge opened a toolbar over the screen";

  screen.hide();
  EXPECT_TRUE(gaze.lookAtUntil(
      beyondEdge, [&] { return left->isVisible(); }, 10'000))
      << "after the calibration screen had gone, a gaze beyond the edge never opened the toolbar";
}

TEST_F(HubToolbarsTest, ADragStartedOnTheToolbarsKeepsQueueOneOnlyOnAZoomClickButton) {
  Hub hub;
  ASSERT_TRUE(hub.eyeTrackerStarted());
  ASSERT_TRUE(processEventsUntil(hookLoopStarted, 10'000)) << "the hook thread never started";
  hub.hookThread()->pauseEyeTracking();
  QObject::disconnect(hub.hookThread(), &HakmarThread::HakmarEvent, &hub, &Hub::handleHook);
  ToolbarManager& toolbars = *hub.toolbarManager();
  RavixWidget* zoom = toolbars.findWidget(QStringLiteral("Zoom Click"));
  // A button whose own selection leaves queue 1 alone.
  RavixWidget* lock = toolbars.findWidget(QStringLiteral("Toggle Toolbar Lock"));
  ASSERT_TRUE(zoom && lock) << "the default layout's first toolbar";
  toolbars.openHotSpot(0);
  const Toolbar& first = *toolbars.getToolbars().first();
  ASSERT_TRUE(processEventsUntil([&] { return zoom->isVisible() && !first.isAnimating(); }, 10'000))
      << "the first toolbar never came out";

  const struct {
    const char* on;
    QPoint at;
    Hakmar_Action nextInQueue1;
  } cases[] = {
      {"the zoom-click button", zoom->mapToGlobal(zoom->rect().center()), DO_RIGHT_CLICK},
      {"another button", lock->mapToGlobal(lock->rect().center()), DO_LEFT_CLICK},
  };
  HakmarThread& hooks = *hub.hookThread();
  for (const auto& c : cases) {
    hooks.flushQueue();
    hooks.enqueueAction(kHakmarPrimaryQueue, DO_RIGHT_CLICK, false);
    hub.handleHook(c.at, 100, HAKMAR_EVENT_DWELL, 0, DO_SLD_A, HAKMAR_SOURCE_EYE,
                   HAKMAR_FLAG_ON_THIS_PROCESS);
    EXPECT_EQ(hooks.peekNextAction(kHakmarPrimaryQueue), c.nextInQueue1) << "a drag on " << c.on;
  }
}

// The toolbar at the screen's left edge, or null.
Toolbar* leftToolbar(Hub& hub) {
  for (Toolbar* toolbar : hub.toolbarManager()->getToolbars()) {
    if (toolbar->hotSpot() && toolbar->hotSpot()->edge() == HotSpot::kLeft) return toolbar;
  }
  return nullptr;
}

TEST_F(HubToolbarsTest, WithToolbarsOffNoGazeBringsOneOutUntilTheyAreOnAgain) {
  {
    Settings profile;
    profile.setValue(QStringLiteral("Toolbar/enabled"), false);
  }
  Hub hub;
  ASSERT_NO_FATAL_FAILURE(readyToLookAround(hub));
  GazeFeed gaze(hub);
  ASSERT_TRUE(gaze.ready()) << "the hook library took no test gaze or kept the device's";
  Toolbar* left = leftToolbar(hub);
  ASSERT_NE(left, nullptr) << "the default layout has a left-edge toolbar";
  QPoint beyondEdge = left->hotSpot()->outsideRect().center();

  gaze.lookAtFor(beyondEdge, 2000);
  EXPECT_FALSE(left->isVisible()) << "a toolbar slid in though the toolbars are off";

  // The toolbars built anew for another layout (here: with scrolling) are off as well.
  int rebuilt = 0;
  QObject::connect(hub.toolbarManager(), &ToolbarManager::xmlChanged, [&] { ++rebuilt; });
  {
    Settings profile;
    profile.setValue(QStringLiteral("Scrolling/enabled"), true);
  }
  hub.readSettings();
  ASSERT_EQ(rebuilt, 1) << "a change of Scrolling/enabled rebuilds the toolbars";
  left = leftToolbar(hub);
  ASSERT_NE(left, nullptr) << "the rebuilt layout has a left-edge toolbar";
  beyondEdge = left->hotSpot()->outsideRect().center();
  gaze.lookAtFor(beyondEdge, 2000);
  EXPECT_FALSE(left->isVisible()) << "a rebuilt toolbar slid in though the toolbars are off";

  {
    Settings profile;
    profile.setValue(QStringLiteral("Toolbar/enabled"), true);
  }
  hub.readSettings();
  gaze.lookAtFor(hub.desktopRect().center(), 300);
  EXPECT_TRUE(gaze.lookAtUntil(
      beyondEdge, [&] { return left->isVisible(); }, 10'000))
      << "with the toolbars on again, a gaze beyond the edge never brought one out";
}

TEST_F(HubToolbarsTest, WithoutAnimationTheToolbarIsInPlaceTheMomentItAppears) {
  {
    Settings profile;
    profile.setValue(QStringLiteral("Toolbar/enable_animation"), false);
  }
  Hub hub;
  ASSERT_NO_FATAL_FAILURE(readyToLookAround(hub));
  GazeFeed gaze(hub);
  ASSERT_TRUE(gaze.ready()) << "the hook library took no test gaze or kept the device's";
  Toolbar* left = leftToolbar(hub);
  ASSERT_NE(left, nullptr) << "the default layout has a left-edge toolbar";

  ASSERT_TRUE(gaze.lookAtUntil(
      left->hotSpot()->outsideRect().center(), [&] { return left->isVisible(); }, 10'000))
      << "a gaze beyond the edge never brought out the toolbar";
  // From the moment it appears it never slides, and it is in its place at once (a window
  // manager's own placement as the window maps is corrected within a moment).
  bool slid = left->isAnimating();
  EXPECT_TRUE(processEventsUntil(
      [&] {
        slid = slid || left->isAnimating();
        return left->pos() == left->shownPosition();
      },
      2'000))
      << "waited 2 s for the toolbar to be in its place";
  // A watch over the length of a slide-in that none starts.
  processEventsFor(Toolbar::kShowAnimationMs + 150);
  EXPECT_FALSE(slid || left->isAnimating()) << "the toolbar slid in though animation is off";
  EXPECT_EQ(left->pos(), left->shownPosition());
}

}  // namespace
}  // namespace ravix

namespace ravix {
namespace {

// A dwell of the gaze on a row's icon reaches the icon through the Hub and the toolbar and folds
// the row: the hook library clicks where the person looks, the Hub passes the event on.
TEST_F(HubToolbarsTest, ADwellOnARowIconFoldsItsRow) {
  clickOnlyByFedGazeDwell();
  Hub hub;
  ASSERT_TRUE(hub.showToolbar());
  hub.hide();
  ASSERT_TRUE(
      processEventsUntil([] { return (hakmarState() & HAKMAR_STATE_MOUSE_HOOK) != 0; }, 10'000))
      << "the hook thread never started its mouse hook";
  auto* inject =
      hakmarLibrary().function<decltype(HakmarTest_Inject_Gaze)>("HakmarTest_Inject_Gaze");
  ASSERT_NE(inject, nullptr);
  const auto lookAtUntil = [&](QPoint point, const std::function<bool()>& done) {
    return processEventsUntil(
        [&] {
          inject(platform::nowMs(), point.x(), point.y(), true, true, true);
          processEventsFor(kGazeSampleMs);
          return done();
        },
        10'000);
  };
  Toolbar* left = leftToolbar(hub);
  ASSERT_NE(left, nullptr) << "the default layout has a left-edge toolbar";
  ASSERT_TRUE(lookAtUntil(left->hotSpot()->outsideRect().center(), [&] {
    return left->isVisible() && !left->isAnimating();
  })) << "a gaze beyond the edge never brought out the toolbar";
  auto* tab = qobject_cast<RavixToolbarTab*>(left->link());
  ASSERT_NE(tab, nullptr);
  RavixToolbarRow* row = nullptr;
  for (RavixToolbarRow* candidate : tab->getRows()) {
    if (!row && candidate->isVisible() && candidate->isCollapsible() && candidate->getRowIcon() &&
        candidate->getRowIcon()->isVisible()) {
      row = candidate;
    }
  }
  ASSERT_NE(row, nullptr) << "the left toolbar shows no row that folds";
  ToolbarRowIcon& icon = *row->getRowIcon();
  const QPoint onIcon = icon.mapToGlobal(icon.rect().center());
  EXPECT_TRUE(lookAtUntil(onIcon, [&] { return row->isFolded(); }))
      << "looked at the row icon of " << row->objectName().toStdString()
      << " for 10 s: the row never folded";
  hub.close();
}

}  // namespace
}  // namespace ravix
