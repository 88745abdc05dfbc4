// Pausing eye tracking, the calibration launch and the front end's sleep and wake-up, on the
// running Hub with the simulated device and the hook library stand-in under Xvfb. The pause
// buttons show what the hook thread holds; a gaze beyond the edge at the pause button's hot spot
// resumes, and stays resumed however long the gaze stays there; the hot spots hide for a
// calibration; the computer's sleeps and wake-ups, injected in place of logind's, stop and start
// the hooks and the device once each and give the person back the state they had.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "ActionWidgets.h"
#include "HotSpot.h"
#include "Hub.h"
#include "HubGazeFeed.h"
#include "HubTesting.h"
#include "LogRecorder.h"
#include "OwnIpcPrefix.h"
#include "ProgramSettings.h"
#include "RavixApplication.h"
#include "RavixTriggerWidget.h"
#include "ShellGlobals.h"
#include "Toolbar.h"
#include "ToolbarPassState.h"
#include "ZuntCal.h"

namespace ravix {
namespace {

constexpr int kRunningHooks = HAKMAR_STATE_DEVICE_HOOK | HAKMAR_STATE_KEYBOARD_HOOK;

// The application object of the program, with a power-event source the test speaks for.
class HubPauseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string prefix = "ravix-pause-" + std::to_string(getpid());
    setenv("MORVANE_IPC_PREFIX", platform::testing::runPrefixFollowedBy(prefix).c_str(), 1);
    setenv("MORVANE_DATA_DIR", qPrintable(data_.path()), 1);
    // The simulated person looks away: only the test's own gaze reaches the hot spots.
    setenv("EYESIM_SCENARIO", "away", 1);
    auto power = std::make_unique<PowerEvents>();
    power_ = power.get();
    application_ = std::make_unique<RavixApplication>(argc_, argv_, std::move(power));
    setSettingsPaths();
    partialIntegration = false;
    resetToolbarPassState();
    ASSERT_TRUE(putPointerInTheMiddle()) << "the pointer never came to the middle of the screen";
  }
  void TearDown() override {
    stopHub();
    resetHookLibraryForNextTest();
    application_.reset();
    resetToolbarPassState();
    unsetenv("EYESIM_SCENARIO");
    platform::testing::restoreRunPrefix();
    unsetenv("MORVANE_DATA_DIR");
  }

  // A Hub as the program builds it, known to the application, with its hooks started.
  void startHub() {
    hub_ = std::make_unique<Hub>();
    application_->setHub(hub_.get());
    ASSERT_TRUE(hub_->eyeTrackerStarted());
    ASSERT_NE(hub_->toolbarManager(), nullptr);
    ASSERT_TRUE(processEventsUntil(hookLoopStarted, 10'000)) << "the hook thread never started";
    ASSERT_FALSE(pauseButtons().isEmpty()) << "the default layout has a pause button";
    ASSERT_NE(hub_->toolbarManager()->getHotSpotWithPlayPauseWidget(), nullptr);
  }
  void stopHub() {
    if (!hub_) return;
    application_->setHub(nullptr);
    hub_.reset();
  }

  void sleepAndWake() {
    emit power_->prepareForSleep(true);
    emit power_->prepareForSleep(false);
  }

  QList<RavixPausePlayActionWidget*> pauseButtons() const {
    QList<RavixPausePlayActionWidget*> buttons;
    for (RavixWidget* widget : *hub_->toolbarManager()->getPlayPauseWidgets()) {
      if (auto* button = qobject_cast<RavixPausePlayActionWidget*>(widget)) buttons.append(button);
    }
    return buttons;
  }
  // Every pause button shows the play icon (true: paused) or every one the pause icon (false);
  // nothing when they disagree.
  std::optional<bool> buttonsShowPaused() const {
    std::optional<bool> shown;
    for (const RavixPausePlayActionWidget* button : pauseButtons()) {
      const bool paused =
          button->getIconPath().endsWith(QStringLiteral("Icon_Play_EyeTracking.png"));
      if (shown && *shown != paused) return std::nullopt;
      shown = paused;
    }
    return shown;
  }
  bool eyePausedInTheLibrary() const { return (hakmarState() & HAKMAR_STATE_EYE_PAUSED) != 0; }
  QPoint resumePoint() const {
    return hub_->toolbarManager()->getHotSpotWithPlayPauseWidget()->outsideRect().center();
  }

  QTemporaryDir data_;
  int argc_ = 1;
  char name_[6] = "Ravix";
  char* argv_[2] = {name_, nullptr};
  PowerEvents* power_ = nullptr;  // owned by the application
  std::unique_ptr<RavixApplication> application_;
  std::unique_ptr<Hub> hub_;
};

TEST_F(HubPauseTest, APauseShowsPausedAndAGazeAtTheHotSpotResumesForGood) {
  ASSERT_NO_FATAL_FAILURE(startHub());
  RavixPausePlayActionWidget* button = pauseButtons().front();
  button->select();
  EXPECT_TRUE(hub_->isEyeTrackingPaused());
  EXPECT_TRUE(hub_->hookThread()->isEyeTrackingPaused());
  EXPECT_TRUE(eyePausedInTheLibrary());
  EXPECT_EQ(buttonsShowPaused(), std::optional<bool>(true));

  GazeFeed gaze(*hub_);
  ASSERT_TRUE(gaze.ready()) << "the hook library took no test gaze";
  // Looking anywhere else resumes nothing.
  gaze.lookAtFor(hub_->desktopRect().center(), 500);
  EXPECT_TRUE(hub_->hookThread()->isEyeTrackingPaused()) << "a gaze on the screen resumed";

  EXPECT_TRUE(gaze.lookAtUntil(
      resumePoint(), [&] { return !hub_->isEyeTrackingPaused(); }, 10'000))
      << "a gaze beyond the edge at the pause button's hot spot never resumed eye tracking";
  EXPECT_FALSE(hub_->hookThread()->isEyeTrackingPaused());
  EXPECT_EQ(buttonsShowPaused(), std::optional<bool>(false));
}

TEST_F(HubPauseTest, HoweverOftenTheHookThreadSaysToggleAPausedTrackerOnlyResumes) {
  ASSERT_NO_FATAL_FAILURE(startHub());
  // The hook thread says it on every pass while the gaze stays in the resume rectangle, so
  // several sayings can wait in the GUI thread's queue by the time the first one is handled.
  for (const int sayings : {1, 2, 5}) {
    hub_->doTogglePausePlay();
    ASSERT_TRUE(hub_->hookThread()->isEyeTrackingPaused());
    for (int i = 0; i < sayings; ++i) emit hub_->hookThread()->togglePlayPause();
    EXPECT_FALSE(hub_->isEyeTrackingPaused()) << sayings << " sayings";
    EXPECT_FALSE(hub_->hookThread()->isEyeTrackingPaused()) << sayings << " sayings";
    EXPECT_EQ(buttonsShowPaused(), std::optional<bool>(false)) << sayings << " sayings";
  }
}

TEST_F(HubPauseTest, TheComputersSleepStopsTheHooksAndTheDeviceOnceAndItsWakeUpStartsThemAgain) {
  ASSERT_NO_FATAL_FAILURE(startHub());
  ASSERT_EQ(hakmarState() & kRunningHooks, kRunningHooks);
  testing::LogRecorder log;

  emit power_->prepareForSleep(true);
  emit power_->prepareForSleep(true);
  EXPECT_TRUE(hub_->isAsleep());
  EXPECT_EQ(hakmarState() & kRunningHooks, 0) << "the hooks run on through the sleep";
  EXPECT_FALSE(hub_->eyeTrackerStarted()) << "the device runs on through the sleep";
  EXPECT_EQ(log.count(QStringLiteral("  already asleep")), 1);

  emit power_->prepareForSleep(false);
  emit power_->prepareForSleep(false);
  EXPECT_FALSE(hub_->isAsleep());
  EXPECT_EQ(hakmarState() & kRunningHooks, kRunningHooks) << "the hooks did not start again";
  EXPECT_TRUE(hub_->eyeTrackerStarted()) << "the device did not start again";
  EXPECT_EQ(log.count(QStringLiteral("  already awake")), 1);

  // The person's own hot keys put the front end to sleep and wake it, one toggle at a time.
  hub_->toggleSleepRavix();
  EXPECT_TRUE(hub_->isAsleep());
  EXPECT_EQ(hakmarState() & kRunningHooks, 0);
  hub_->toggleSleepRavix();
  EXPECT_FALSE(hub_->isAsleep());
  EXPECT_EQ(hakmarState() & kRunningHooks, kRunningHooks);
}

TEST_F(HubPauseTest, AfterTheComputerWokeUpTheFrontEndIsAsThePersonLeftIt) {
  enum class Left { Running, Paused, AsleepByHand };
  const struct {
    const char* name;
    Left left;
  } cases[] = {
      {"eye tracking running", Left::Running},
      {"eye tracking paused", Left::Paused},
      {"put to sleep by hand", Left::AsleepByHand},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(startHub());
    if (c.left == Left::Paused) hub_->doTogglePausePlay();
    if (c.left == Left::AsleepByHand) hub_->handlePowerSleep();
    const bool pausedBefore = hub_->hookThread()->isEyeTrackingPaused();
    const bool libraryPausedBefore = eyePausedInTheLibrary();

    sleepAndWake();

    EXPECT_EQ(hub_->isAsleep(), c.left == Left::AsleepByHand);
    EXPECT_EQ(hub_->eyeTrackerStarted(), c.left != Left::AsleepByHand);
    EXPECT_EQ(hub_->hookThread()->isEyeTrackingPaused(), pausedBefore);
    EXPECT_EQ(eyePausedInTheLibrary(), libraryPausedBefore);
    EXPECT_EQ(buttonsShowPaused(), std::optional<bool>(c.left == Left::Paused));
    if (c.left == Left::Paused) {
      // The way back is still there: a gaze at the pause button's hot spot.
      GazeFeed gaze(*hub_);
      ASSERT_TRUE(gaze.ready()) << "the hook library took no test gaze";
      EXPECT_TRUE(gaze.lookAtUntil(
          resumePoint(), [&] { return !hub_->isEyeTrackingPaused(); }, 10'000))
          << "after the wake-up no gaze at the hot spot resumes eye tracking";
    }
    stopHub();
    resetToolbarPassState();
  }
}

TEST_F(HubPauseTest, ACalibrationHidesTheHotSpotsUntilItsScreenClosesAndASecondLaunchDoesNothing) {
  ASSERT_NO_FATAL_FAILURE(startHub());
  ZuntCal* screen = hub_->calibrationScreen();
  ASSERT_NE(screen, nullptr);
  ToolbarManager& toolbars = *hub_->toolbarManager();
  const QList<HotSpot*> spots = toolbars.getHotSpots();
  const auto shownSpots = [&] {
    int shown = 0;
    for (const HotSpot* spot : spots) shown += spot->isVisible() ? 1 : 0;
    return shown;
  };
  const int shownBefore = shownSpots();
  ASSERT_GT(shownBefore, 0) << "no hot spot shows before the calibration";
  // A locked click kind is unlocked for the calibration.
  auto* rightClick =
      qobject_cast<RavixTriggerWidget*>(toolbars.findWidget(QStringLiteral("Right Click")));
  ASSERT_NE(rightClick, nullptr) << "the default layout has a Right Click button";
  rightClick->select();
  rightClick->select();
  ASSERT_EQ(rightClick->state(), 2) << "two selections lock the button";

  QSignalSpy active(hub_.get(), &Hub::calibrationActive);
  hub_->doZuntCal();
  ASSERT_TRUE(processEventsUntil([&] { return screen->isVisible(); }, 10'000))
      << "waited 10 s for the calibration screen";
  EXPECT_EQ(shownSpots(), 0) << "hot spots stayed out during the calibration";
  for (const Toolbar* toolbar : toolbars.getToolbars()) EXPECT_FALSE(toolbar->isVisible());
  EXPECT_EQ(rightClick->state(), 0) << "a click kind stays locked during the calibration";

  // Launched again while it runs, by a hot key say: the run goes on as it was.
  const auto* target = screen->currentTarget();
  hub_->doZuntCal();
  hub_->doSingleCal();
  EXPECT_EQ(active.count(), 1) << "a second calibration was launched over the first";
  EXPECT_EQ(screen->currentTarget(), target) << "the running calibration started again";

  screen->close();
  ASSERT_TRUE(processEventsUntil([&] { return !hub_->isCalibrationRunning(); }, 10'000))
      << "waited 10 s for the end of the calibration";
  EXPECT_EQ(shownSpots(), shownBefore) << "the hot spots did not come back";
  ASSERT_FALSE(active.isEmpty());
  EXPECT_FALSE(active.last().first().toBool());
  EXPECT_TRUE(
      processEventsUntil([&] { return toolbars.getToolbars().front()->isVisible(); }, 10'000))
      << "the first toolbar did not come out after the calibration";
}

}  // namespace
}  // namespace ravix
