// Tests of the Hub's wiring: a toolbar button's request reaches the Hub slot of its name through
// the toolbar manager, and the settings window slides from tab to tab on the tab signals and
// stays where it is on the current tab's own signal.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include "Settings.h"
#include <functional>

#include "HubTesting.h"

namespace ravix {
namespace {

class HubConnectionsTest : public HubTestBase {};

TEST_F(HubConnectionsTest, AToolbarButtonsRequestReachesTheHubSlotOfItsName) {
  Hub hub;
  ASSERT_TRUE(hub.eyeTrackerStarted());
  ASSERT_NE(hub.toolbarManager(), nullptr);
  ASSERT_TRUE(processEventsUntil(hookLoopStarted, 10'000)) << "the hook thread never started";
  HakmarThread& hooks = *hub.hookThread();
  hooks.pauseEyeTracking();
  const auto spacebarClicking = [] {
    return Settings().value(QStringLiteral("enable_spacebar_click")).toBool();
  };

  // The default layout's buttons; each is pressed `presses` times as a dwell on it would.
  const struct Case {
    const char* button;
    int presses;
    const char* slot;
    std::function<bool()> reached;
  } cases[] = {
      {"Right Click", 1, "handleEnqueueAction",
       [&] { return hooks.peekNextAction(kHakmarPrimaryQueue) == DO_RIGHT_CLICK; }},
      {"Double Click", 2, "handleSetPrimaryAction",
       [&] { return hooks.peekNextAction(kHakmarPrimaryQueue) == DO_DOUBLE_LEFT_CLICK; }},
      {"Free Drag", 2, "handleSetPrimaryActions",
       [&] { return hooks.peekNextAction(kHakmarPrimaryQueue) == DO_LEFT_DOWN; }},
      {"Zoom Click", 2, "lockZoomClick", [&] { return hub.isZoomLocked(); }},
      {"Toggle Spacebar Clicking", 1, "doSetVKey(bool)", spacebarClicking},
      {"Show Settings", 1, "showHub", [&] { return hub.isVisible(); }},
  };
  for (const Case& c : cases) {
    hooks.flushQueue();
    RavixWidget* button = hub.toolbarManager()->findWidget(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr) << "the default layout has no " << c.button;
    ASSERT_FALSE(c.reached()) << c.button << ": " << c.slot << " was reached before the press";
    for (int i = 0; i < c.presses; ++i) button->select();
    EXPECT_TRUE(processEventsUntil(c.reached, 10'000))
        << c.button << " never reached the Hub's " << c.slot;
  }
}

TEST_F(HubConnectionsTest, ATabSignalSlidesTheSettingsWindowToThatTab) {
  Hub hub;
  ASSERT_TRUE(hub.eyeTrackerStarted());
  const QRect toolbar(0, 0, 800, 600);
  const QRect mouse(800, 0, 800, 600);
  const QRect calibration(0, 600, 800, 600);
  const QRect eyeTracker(800, 600, 800, 600);
  hub.placeSettingsTab(SettingsTab::Toolbar, toolbar);
  hub.placeSettingsTab(SettingsTab::Mouse, mouse);
  hub.placeSettingsTab(SettingsTab::Calibration, calibration);
  hub.placeSettingsTab(SettingsTab::EyeTracker, eyeTracker);
  hub.startSettingsTabs();
  ASSERT_TRUE(processEventsUntil([&] { return hub.scenePos() == mouse.center(); }, 10'000))
      << "the settings window did not start on the Mouse tab";

  QElapsedTimer slide;
  slide.start();
  emit hub.switchToEyeTrackerTab();
  ASSERT_TRUE(processEventsUntil([&] { return hub.scenePos() == eyeTracker.center(); }, 10'000))
      << "the settings window never reached the Eye Tracker tab";
  // The in-out curve comes within a pixel of its end well before the slide's last moment, so
  // only half of the slide's time is a safe lower bound; a jump would take no time at all.
  EXPECT_GE(slide.elapsed(), Hub::kSettingsTabSlideMs / 2)
      << "the settings window jumped instead of sliding";

  emit hub.switchToEyeTrackerTab();
  processEventsUntil([] { return false; }, 200);
  EXPECT_EQ(hub.scenePos(), eyeTracker.center()) << "the current tab's own signal moved it";

  emit hub.switchToToolbarTab();
  ASSERT_TRUE(processEventsUntil([&] { return hub.scenePos() == toolbar.center(); }, 10'000))
      << "the settings window never reached the Toolbar tab";
}

}  // namespace
}  // namespace ravix
