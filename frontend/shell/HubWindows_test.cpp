// Tests of the Hub's windows and the end of its start: the settings button toggles the Hub's
// window, the first window shown at start follows the three start keys, the live view and tips
// toggles, the ScreenId check at start, the return of the auto-hide time after a second launch,
// the exit question answered by a real gaze click, and the files and folders the Hub opens
// (through a recording opener: no test starts a browser or file browser).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include "Settings.h"
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <memory>
#include <vector>

#include "HubTesting.h"
#include "ProgramSettings.h"
#include "RavixLog.h"
#include "TipWidget.h"
#include "hakmar/HakmarTesting.h"
#include "platform/Clock.h"

namespace ravix {
namespace {

// A Hub whose live view is a plain window the test can look at.
class HubWithLiveView : public Hub {
 public:
  explicit HubWithLiveView(bool withLiveView = true) {
    if (withLiveView) live = std::make_unique<QWidget>();
  }
  std::unique_ptr<QWidget> live;

 protected:
  QWidget* liveView() const override { return live.get(); }
};

void recordOpens(Hub& hub, std::vector<QUrl>& opened) {
  hub.setUrlOpener([&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
}

// The exit question while it is shown, or null.
QMessageBox* shownMessageBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box != nullptr && box->isVisible()) return box;
  }
  return nullptr;
}

class HubWindowsTest : public HubTestBase {};

TEST_F(HubWindowsTest, TheSettingsButtonShowsAHiddenHubRefreshedAndHidesAShownOneUnrefreshed) {
  Hub hub;
  int refreshes = 0;
  QObject::connect(&hub, &Hub::updateGuiSettings, [&] { ++refreshes; });
  hub.hide();
  hub.showHub();
  EXPECT_TRUE(hub.isVisible());
  EXPECT_EQ(refreshes, 1) << "the editors were not refreshed before the window showed";
  hub.showHub();
  EXPECT_FALSE(hub.isVisible()) << "a second press leaves the settings window shown";
  EXPECT_EQ(refreshes, 1) << "hiding the window refreshed the editors";
  hub.close();
}

TEST_F(HubWindowsTest, TheFirstWindowAtStartFollowsTheStartKeys) {
  struct Case {
    bool liveViewOnStart;
    bool liveViewExists;
    bool overview;
    bool tips;
    bool liveShown, overviewShown, tipsShown;
  };
  const Case cases[] = {
      {true, true, true, true, true, false, false},
      {true, false, true, true, false, false, false},  // no live view: nothing at all
      {false, true, true, true, false, true, false},   // the overview alone, not the tips too
      {false, true, false, true, false, false, true},
      {false, true, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    Settings profile;
    profile.setValue(QStringLiteral("Hub/show_live_view_on_start"), c.liveViewOnStart);
    profile.sync();
    Settings system = systemSettings();
    system.setValue(QStringLiteral("Hub/show_overview"), c.overview);
    system.setValue(QStringLiteral("Hub/show_tips"), c.tips);
    system.sync();
    HubWithLiveView hub(c.liveViewExists);
    ASSERT_TRUE(hub.showToolbar());
    ASSERT_NE(hub.tipsPanel(), nullptr);
    ASSERT_NE(hub.overviewPanel(), nullptr);
    const std::string name = "live view on start " + std::to_string(c.liveViewOnStart) +
                             ", live view " + std::to_string(c.liveViewExists) + ", overview " +
                             std::to_string(c.overview) + ", tips " + std::to_string(c.tips);
    EXPECT_EQ(hub.live && hub.live->isVisible(), c.liveShown) << name;
    EXPECT_EQ(hub.overviewPanel()->isVisible(), c.overviewShown) << name;
    EXPECT_EQ(hub.tipsPanel()->isVisible(), c.tipsShown) << name;
    hub.close();
  }
}

TEST_F(HubWindowsTest, TheLiveViewToggleHidesTheTipsAndTheTipsBoxIsRememberedSystemWide) {
  HubWithLiveView hub;
  ASSERT_NE(hub.tipsPanel(), nullptr);
  TipWidget& tips = *hub.tipsPanel();
  tips.show();
  hub.doLiveViewShow();
  EXPECT_FALSE(tips.isVisible()) << "the tips panel stays over the live view";
  EXPECT_TRUE(hub.live->isVisible());
  hub.doLiveViewShow();
  EXPECT_FALSE(hub.live->isVisible()) << "a second press leaves the live view shown";

  hub.doShowTips(false);
  EXPECT_FALSE(tips.isVisible());
  EXPECT_FALSE(systemSettings().value(QStringLiteral("Hub/show_tips")).toBool());
  hub.doShowTips(true);
  EXPECT_TRUE(tips.isVisible());
  EXPECT_TRUE(systemSettings().value(QStringLiteral("Hub/show_tips")).toBool());
  // The profile itself keeps no copy: the key is the whole system's.
  Settings profile;
  profile.setFallbacksEnabled(false);
  EXPECT_FALSE(profile.contains(QStringLiteral("Hub/show_tips")));
  hub.close();
}

TEST_F(HubWindowsTest, AScreenIdBeyondTheScreensIsResetAndSavedAndOneAtTheCountIsKept) {
  const int screens = static_cast<int>(QGuiApplication::screens().size());
  const struct {
    int stored;
    int kept;
  } cases[] = {{screens, screens}, {screens + 1, -1}, {0, 0}};
  for (const auto& c : cases) {
    {
      Settings profile;
      profile.setValue(QStringLiteral("ScreenId"), c.stored);
    }
    Hub hub;
    Settings profile;
    EXPECT_EQ(profile.value(QStringLiteral("ScreenId")).toInt(), c.kept)
        << "ScreenId " << c.stored << " with " << screens << " screen(s)";
    // Whatever is kept, the Hub lays itself out on a screen that exists.
    EXPECT_EQ(hub.desktopRect(),
              c.kept >= 0 && c.kept < screens
                  ? QGuiApplication::screens()[c.kept]->geometry()
                  : QGuiApplication::primaryScreen()->geometry());
    hub.close();
  }
}

TEST_F(HubWindowsTest, TheLongerAutoHideTimeOfASecondLaunchEndsUnlessTheHubIsClosing) {
  {
    Settings profile;
    profile.setValue(QStringLiteral("Toolbar/autoHideTime"), 2.5);
  }
  Hub hub;
  ToolbarManager* toolbars = hub.toolbarManager();
  ASSERT_NE(toolbars, nullptr);
  ASSERT_NE(toolbars->getHotSpotWithPlayPauseWidget(), nullptr)
      << "the default layout has the pause button";
  toolbars->setAutoHideTime(10);  // as a second launch sets it
  hub.handleRevertAutoHideSetting();
  EXPECT_DOUBLE_EQ(toolbars->autoHideTime(), 2.5);

  toolbars->setAutoHideTime(10);
  hub.close();
  hub.handleRevertAutoHideSetting();
  EXPECT_DOUBLE_EQ(toolbars->autoHideTime(), 10) << "the setting was reverted while closing";
}

TEST_F(HubWindowsTest, TheProfilesFolderAndTheLogAreOpenedByTheirFileAddresses) {
  Hub hub;
  std::vector<QUrl> opened;
  recordOpens(hub, opened);
  ASSERT_TRUE(QDir().mkpath(profileFolder(QStringLiteral("Zweites Profil"))));
  EXPECT_TRUE(Hub::getProfileNames().contains(QStringLiteral("Zweites Profil")))
      << Hub::getProfileNames().join(QLatin1Char(',')).toStdString();

  hub.on_manage_profiles();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(hub.getPathToProfiles()));
  EXPECT_TRUE(opened[0].isLocalFile());

  // The test program writes no log: there is nothing to open, and nothing is opened.
  if (!QFileInfo(logFileName()).isFile()) {
    hub.doOpenLogAction();
    EXPECT_EQ(opened.size(), 1u) << "a log that does not exist was handed to the desktop";
  }
  hub.close();
}

TEST_F(HubWindowsTest, AnOrrinWithOldFirmwareIsToldOfTheUpdateOnceAtStart) {
  // The simulated device is an Orrin until the Hub has gone.
  struct OrrinDevice {
    OrrinDevice() {
      setenv("SONDREL2_SIM_MODEL", "Orrin 1.2.0.9", 1);
      rereadSimulatedDeviceSettings();
    }
    ~OrrinDevice() {
      unsetenv("SONDREL2_SIM_MODEL");
      rereadSimulatedDeviceSettings();
    }
  } orrin;
  Hub hub;
  ASSERT_TRUE(hub.eyeTrackerStarted());
  ASSERT_FALSE(hub.deviceThread()->firmwareVersionText().isEmpty())
      << "the simulated device reports its firmware";
  QStringList shown;
  bool clicksAllowed = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QMessageBox* box = shownMessageBox();
    if (box == nullptr) return;
    shown << box->text();
    clicksAllowed = hub.hookThread()->clicksOnThisProcess();
    box->accept();
  });
  closer.start(50);
  const bool started = hub.showToolbar();
  closer.stop();
  EXPECT_TRUE(started);
  ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(shown[0].contains(QStringLiteral("An update for the firmware")))
      << shown[0].toStdString();
  EXPECT_TRUE(clicksAllowed) << "the gaze could not press the box's button";
  EXPECT_FALSE(hub.hookThread()->clicksOnThisProcess());
  hub.close();
}

// The exit question is answered by dwelling on its buttons: the box lets the hook library click
// into the front end while it is open, and only then.
class HubExitQuestionTest : public HubTestBase {
 protected:
  // Runs the exit question and looks at the button `answer` until a dwell click ends the box.
  // False when no box showed or the gaze did not end it in time (the box is then cancelled).
  bool answerByGaze(Hub& hub, QMessageBox::StandardButton answer) {
    auto* inject =
        hakmarLibrary().function<decltype(HakmarTest_Inject_Gaze)>("HakmarTest_Inject_Gaze");
    if (inject == nullptr) return false;
    bool clicksAllowedMeanwhile = false;
    QElapsedTimer looking;
    looking.start();
    QTimer gaze;
    QObject::connect(&gaze, &QTimer::timeout, [&] {
      QMessageBox* box = shownMessageBox();
      if (box == nullptr) return;
      if (looking.elapsed() > kWaitMs) {
        box->reject();
        return;
      }
      QAbstractButton* button = box->button(answer);
      if (button == nullptr || !box->windowHandle() || !box->windowHandle()->isExposed()) return;
      clicksAllowedMeanwhile = hub.hookThread()->clicksOnThisProcess();
      const QPoint centre = button->mapToGlobal(button->rect().center());
      inject(platform::nowMs(), centre.x(), centre.y(), true, true, true);
    });
    gaze.start(20);
    hub.promptExitRavix();
    gaze.stop();
    const bool answered = looking.elapsed() <= kWaitMs;
    EXPECT_TRUE(clicksAllowedMeanwhile) << "the box did not let the gaze click into it";
    EXPECT_FALSE(hub.hookThread()->clicksOnThisProcess())
        << "clicks on the front end stay allowed after the box";
    return answered;
  }

  void SetUp() override {
    HubTestBase::SetUp();
    clickOnlyByFedGazeDwell();
  }
};

TEST_F(HubExitQuestionTest, CancelKeepsTheFrontEndRunningAndOkClosesIt) {
  HubForTesting hub;
  ASSERT_TRUE(
      processEventsUntil([] { return (hakmarState() & HAKMAR_STATE_KEYBOARD_HOOK) != 0; }, kWaitMs))
      << "the hook thread never started its hooks";
  ASSERT_TRUE(answerByGaze(hub, QMessageBox::Cancel))
      << "looked at Cancel for 10 s waiting for a dwell click to end the exit question";
  EXPECT_FALSE(hub.isClosing()) << "Cancel closed the front end";

  ASSERT_TRUE(answerByGaze(hub, QMessageBox::Ok))
      << "looked at OK for 10 s waiting for a dwell click to end the exit question";
  EXPECT_TRUE(hub.isClosing()) << "OK left the front end running";
}

}  // namespace
}  // namespace ravix
