// Gaze scrolling in the running Hub, for real under Xvfb with a window manager: gaze samples fed
// into the hook library (as the device would give them) reach the overlay, the hot spots and the
// toolbars through the Hub, as they do for a person who has only their eyes. The default layout's
// left toolbar holds the scrolling toggle once scrolling is enabled.
#include <gtest/gtest.h>

#include <QCursor>
#include "Settings.h"

#include "HotSpot.h"
#include "HubGazeFeed.h"
#include "HubTesting.h"
#include "ScrollWidget.h"
#include "ToggleWidgets.h"
#include "Toolbar.h"
#include "ToolbarManager.h"

namespace ravix {
namespace {

class HubGazeScrollingTest : public HubTestBase {
 protected:
  void SetUp() override {
    HubTestBase::SetUp();
    Settings profile;
    profile.setValue("Scrolling/enabled", true);
    profile.sync();
    setShortDwellClicks();
    hub_ = std::make_unique<Hub>();
    ASSERT_TRUE(hub_->eyeTrackerStarted());
    ASSERT_NE(hub_->toolbarManager(), nullptr);
    ASSERT_TRUE(processEventsUntil(hookLoopStarted, kWaitMs)) << "the hook thread never started";
    gaze_ = std::make_unique<GazeFeed>(*hub_);
    ASSERT_TRUE(gaze_->ready()) << "the hook library took no test gaze or kept the device's";
    // The simulated device is not calibrated, which holds the eye paused: the fed gaze stands
    // for a calibrated person's.
    hub_->hookThread()->resumeEyeTracking();
    hub_->hookThread()->resumeEyeTrackingClicking();
    hub_->hookThread()->resumeEyeTrackingMovement();
    for (Toolbar* toolbar : hub_->toolbarManager()->getToolbars()) {
      if (toolbar->hotSpot() && toolbar->hotSpot()->edge() == HotSpot::kLeft) left_ = toolbar;
    }
    ASSERT_NE(left_, nullptr) << "the default layout has a left-edge toolbar";
    const auto toggles = left_->link()->findChildren<RavixScrollWidget*>();
    ASSERT_EQ(toggles.size(), 1) << "the left toolbar holds one scrolling toggle";
    toggle_ = toggles.front();
  }
  void TearDown() override {
    gaze_.reset();
    hub_.reset();
    HubTestBase::TearDown();
  }

  ScrollWidget& overlay() { return *hub_->scrollWidget(); }

  // Looks beyond the left edge until the toolbar is out and still; false when it never came.
  bool openLeftToolbar() {
    const QPoint beyondEdge = left_->hotSpot()->outsideRect().center();
    return gaze_->lookAtUntil(
               beyondEdge, [&] { return left_->isVisible(); }, kWaitMs) &&
           processEventsUntil([&] { return !left_->isAnimating(); }, kWaitMs);
  }
  // Dwells on the scrolling toggle until gaze scrolling is `on`; false when it never was.
  bool dwellOnToggleUntil(bool on) {
    const QPoint onToggle = toggle_->mapToGlobal(toggle_->rect().center());
    return gaze_->lookAtUntil(
        onToggle, [&] { return overlay().isVisible() == on; }, kWaitMs);
  }

  std::unique_ptr<Hub> hub_;
  std::unique_ptr<GazeFeed> gaze_;
  Toolbar* left_ = nullptr;
  RavixScrollWidget* toggle_ = nullptr;
};

TEST_F(HubGazeScrollingTest, TheScrollingToggleSwitchesGazeScrollingOnAndOffByGaze) {
  const QPoint middle = hub_->desktopRect().center();
  gaze_->lookAtFor(middle, 300);

  ASSERT_TRUE(openLeftToolbar()) << "a gaze beyond the edge never brought out the toolbar";
  ASSERT_TRUE(dwellOnToggleUntil(true)) << "a dwell on the toggle never switched scrolling on";
  EXPECT_TRUE(toggle_->isMarked());
  // The person looks back at the screen: the cursor rests at the parking place.
  gaze_->lookAtFor(middle, 300);
  const QPoint parked = overlay().parkingPlace();
  EXPECT_TRUE(processEventsUntil([&] { return QCursor::pos() == parked; }, kWaitMs))
      << "the cursor never rested at the parking place";

  ASSERT_TRUE(openLeftToolbar()) << "no toolbar came out while gaze scrolling";
  EXPECT_TRUE(dwellOnToggleUntil(false))
      << "a dwell on the toggle while gaze scrolling never switched it off: the cursor stayed at "
      << QCursor::pos().x() << ", " << QCursor::pos().y();
  EXPECT_FALSE(toggle_->isMarked());
}

}  // namespace
}  // namespace ravix
