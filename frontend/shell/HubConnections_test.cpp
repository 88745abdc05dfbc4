// Tests of the settings-tab slides: the settings window slides from tab to tab on the tab
// signals and stays where it is on the current tab's own signal.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "HubTesting.h"

namespace ravix {
namespace {

class HubConnectionsTest : public HubTestBase {};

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
