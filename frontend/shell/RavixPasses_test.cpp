// Every pass of the restart loop works like the first. The program's passes run in this process
// with the program's own Hub and the real hook library, whose gaze the test feeds: the person ends
// the first pass by a dwell on the tray menu's Restart while the toolbar slides away and the dwell
// ring fills (exit code 12, as the product's restart ends a pass); in the pass that follows, the
// toolbar slides in by gaze, the settings window slides from tab to tab and the dwell ring fills.
// A pass whose application cannot move an animation shows each of them stuck at its start.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include "Settings.h"
#include <QWindow>
#include <functional>

#include "EventLoopWaits.h"
#include "Hub.h"
#include "HubMainTab.h"
#include "RavixProcessTesting.h"
#include "SettingsWidget.h"
#include "ShellGlobals.h"
#include "Toolbar.h"
#include "ToolbarManager.h"
#include "TrayMenu.h"
#include "VisualIndicator.h"
#include "hakmar/Hakmar.h"
#include "hakmar/HakmarTesting.h"
#include "platform/Clock.h"
#include "platform/Library.h"

namespace ravix {
namespace {

constexpr int kWaitMs = 10'000;

const platform::Library& hakmar() {
  static const platform::Library library = platform::Library::load("Hakmar.dll");
  return library;
}

bool mouseHookRuns() {
  auto* state = hakmar().function<Hakmar_GetState_t>("Hakmar_GetState");
  return state != nullptr && (state() & HAKMAR_STATE_MOUSE_HOOK) != 0;
}

// How often a device gives a gaze sample.
constexpr int kGazeSampleMs = 20;

// The gaze the test gives the hook library, a sample every kGazeSampleMs as a device would.
class GazeFeed {
 public:
  GazeFeed()
      : inject_(hakmar().function<decltype(HakmarTest_Inject_Gaze)>("HakmarTest_Inject_Gaze")) {}
  bool ready() const { return inject_ != nullptr; }
  // Looks at `point` until `done` holds (true) or `timeoutMs` passes (false).
  bool lookAtUntil(QPoint point, const std::function<bool()>& done, int timeoutMs) {
    return processEventsUntil(
        [&] {
          inject_(platform::nowMs(), point.x(), point.y(), true, true, true);
          processEventsFor(kGazeSampleMs);
          return done();
        },
        timeoutMs);
  }

 private:
  decltype(HakmarTest_Inject_Gaze)* inject_;
};

Toolbar* leftToolbar(const Hub& hub) {
  for (Toolbar* toolbar : hub.toolbarManager()->getToolbars()) {
    if (toolbar->hotSpot() && toolbar->hotSpot()->edge() == HotSpot::kLeft) return toolbar;
  }
  return nullptr;
}

// The left toolbar, hidden, slides in while the gaze rests beyond the screen's left edge: it is
// seen between its hidden and its shown place on the way, and then rests at its shown place.
void toolbarSlidesInByGaze(Hub& hub, GazeFeed& gaze) {
  Toolbar* toolbar = leftToolbar(hub);
  ASSERT_NE(toolbar, nullptr) << "the default layout has a left-edge toolbar";
  ASSERT_FALSE(toolbar->isVisible());
  const QPoint beyondEdge = toolbar->hotSpot()->outsideRect().center();
  bool seenOnTheWay = false;
  const bool arrived = gaze.lookAtUntil(
      beyondEdge,
      [&] {
        if (!toolbar->isVisible()) return false;
        const QPoint at = toolbar->pos();
        seenOnTheWay = seenOnTheWay || (toolbar->isAnimating() && at != toolbar->hiddenPosition() &&
                                        at != toolbar->shownPosition());
        return !toolbar->isAnimating() && at == toolbar->shownPosition();
      },
      kWaitMs);
  EXPECT_TRUE(arrived) << "looked beyond the left edge for 10 s: the toolbar "
                       << (toolbar->isVisible() ? "never finished sliding in" : "never came out");
  EXPECT_TRUE(seenOnTheWay) << "the toolbar was never seen sliding";
}

// The dwell ring at a point the gaze rests on fills: its fill is seen growing before it is full.
void dwellRingFills(Hub& hub, GazeFeed& gaze, QPoint at) {
  VisualIndicator& ring = *hub.visualIndicator();
  qreal firstFill = -1;
  bool grew = false;
  const bool seen = gaze.lookAtUntil(
      at,
      [&] {
        if (!ring.isFilling()) return false;
        if (firstFill < 0) firstFill = ring.dwell();
        grew = ring.dwell() > firstFill;
        return grew;
      },
      kWaitMs);
  EXPECT_TRUE(seen) << "looked at " << at.x() << "," << at.y() << " for 10 s: the dwell ring "
                    << (firstFill < 0 ? "never started" : "started and never grew");
}

// The settings window, on the Mouse tab, slides to the Eye Tracker tab: it is seen between the
// two tabs before it rests on the Eye Tracker tab.
void settingsWindowSlidesToTheEyeTrackerTab(Hub& hub) {
  const QPoint mouse = hub.settingsTab(SettingsTab::Mouse)->geometry().center();
  const QPoint eyeTracker = hub.settingsTab(SettingsTab::EyeTracker)->geometry().center();
  ASSERT_NE(mouse, eyeTracker);
  hub.showHub();
  ASSERT_TRUE(processEventsUntil([&] { return hub.scenePos() == mouse; }, kWaitMs))
      << "waited 10 s for the settings window to stand on the Mouse tab";
  bool seenOnTheWay = false;
  emit hub.switchToEyeTrackerTab();
  const bool arrived = processEventsUntil(
      [&] {
        const QPoint at = hub.scenePos();
        seenOnTheWay = seenOnTheWay || (at != mouse && at != eyeTracker);
        return at == eyeTracker;
      },
      kWaitMs);
  EXPECT_TRUE(arrived) << "waited 10 s for the settings window to reach the Eye Tracker tab";
  EXPECT_TRUE(seenOnTheWay) << "the settings window was never seen sliding";
  hub.hide();
}

// The person chooses Restart in the tray menu by a dwell of the gaze.
void restartByADwellOnTheTrayMenu(Hub& hub, GazeFeed& gaze) {
  // The settings window, shown at the start, is closed first: it stays on top.
  hub.hide();
  hub.showTrayPopUp();
  QMenu& menu = *hub.trayMenu();
  ASSERT_TRUE(processEventsUntil(
      [&] {
        const QWindow* window = menu.windowHandle();
        return menu.isVisible() && window != nullptr && window->isExposed();
      },
      kWaitMs))
      << "waited 10 s for the tray menu to come up";
  QAction* restart = nullptr;
  for (QAction* entry : menu.actions()) {
    if (!entry->isSeparator() && trayEntryName(entry->text()) == QLatin1String("Restart")) {
      restart = entry;
    }
  }
  ASSERT_NE(restart, nullptr) << "the tray menu has no Restart";
  const QPoint entry = menu.mapToGlobal(menu.actionGeometry(restart).center());
  EXPECT_TRUE(gaze.lookAtUntil(
      entry, [&] { return hub.isClosing(); }, kWaitMs))
      << "looked at Restart for 10 s waiting for a dwell to choose it";
}

class RavixPassesTest : public ::testing::Test {
 protected:
  // The simulated person looks away; only the gaze the test feeds counts.
  void SetUp() override { setenv("EYESIM_SCENARIO", "away", 1); }
  void TearDown() override { unsetenv("EYESIM_SCENARIO"); }
};

TEST_F(RavixPassesTest, AfterARestartTheToolbarTheSettingsTabsAndTheDwellRingStillSlideAndFill) {
  testing::OwnWorld world;
  int passes = 0;
  bool secondPassRestarted = false;
  const int code = testing::runProgramInThisProcess(
      [&] {
        ++passes;
        // Beside a tracker application the device stays closed: only the gaze the test gives
        // the hook library counts, and a short dwell of it clicks.
        partialIntegration = true;
        Settings profile;
        profile.setValue(QStringLiteral("Eye_Dwell/eye_dwell_time"), 0.5);
        profile.setValue(QStringLiteral("Eye_Dwell/enable_eye_dwell_click"), true);
        profile.setValue(QStringLiteral("Hub/eye_click_init_time"), 0.2);
        profile.sync();
        return std::make_unique<Hub>();
      },
      [&](Hub& hub) {
        const auto endPass = [&] {
          if (!hub.isClosing()) hub.close();
        };
        if (!processEventsUntil(mouseHookRuns, kWaitMs)) {
          ADD_FAILURE() << "pass " << passes << ": the hook thread never started its hooks";
          return endPass();
        }
        GazeFeed gaze;
        if (!gaze.ready()) {
          ADD_FAILURE() << "the hook library takes no test gaze";
          return endPass();
        }
        SCOPED_TRACE(passes == 1 ? "the first pass" : "the pass after the restart");
        toolbarSlidesInByGaze(hub, gaze);
        if (passes == 1) {
          // Looking at the tray menu sends the toolbar away, the ring fills on Restart, and the
          // pass ends as the person's restart ends it.
          restartByADwellOnTheTrayMenu(hub, gaze);
          return endPass();
        }
        secondPassRestarted = wasRestarted;
        dwellRingFills(hub, gaze, hub.desktopRect().center());
        settingsWindowSlidesToTheEyeTrackerTab(hub);
        endPass();
      });
  EXPECT_EQ(code, 0) << "99: a pass did not end within 90 s";
  EXPECT_EQ(passes, 2) << "the dwell on Restart did not start a new pass";
  EXPECT_TRUE(secondPassRestarted);
  EXPECT_TRUE(world.logText().contains(QStringLiteral("Exit finished with code 12")));
}

}  // namespace
}  // namespace ravix
