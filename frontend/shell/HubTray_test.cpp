// The tray on a real Hub: its menu as the Hub builds it, every action reaching its Hub slot (files
// and pages open through a recording opener, so no browser starts), the menu popped up without a
// tray and used by gaze (a real dwell of the hook library and events played into handleHook),
// and the icon's picture following the pause of eye tracking.
#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include "Settings.h"
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "About.h"
#include "HubTesting.h"
#include "IniEditor.h"
#include "ProgramSettings.h"
#include "RavixLog.h"
#include "RavixMessageWidget.h"
#include "TrayMenu.h"
#include "hakmar/HakmarTesting.h"
#include "platform/Clock.h"

namespace ravix {
namespace {

// The dwell time the gaze tests store, in seconds and in milliseconds.
constexpr double kDwellS = 1.0;
constexpr int kDwellMs = static_cast<int>(kDwellS * 1000);

// A Hub whose closes the test counts instead of ending the front end (until the test's end).
class HubCountingCloses : public Hub {
 public:
  int closeRequests = 0;
  bool closeForReal = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (closeForReal) {
      Hub::closeEvent(event);
      return;
    }
    ++closeRequests;
    event->ignore();
  }
};

// Answers the exit question that Exit asks with `answer` as soon as it shows, while it lives.
class ExitQuestionAnswer {
 public:
  explicit ExitQuestionAnswer(QMessageBox::StandardButton answer) {
    QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible() || box->button(answer) == nullptr) continue;
        ++asked;
        box->button(answer)->click();
      }
    });
    timer_.start(20);
  }
  int asked = 0;

 private:
  QTimer timer_;
};

QAction* entryNamed(const QMenu& menu, const QString& name) {
  for (QAction* entry : menu.actions()) {
    if (!entry->isSeparator() && trayEntryName(entry->text()) == name) return entry;
  }
  return nullptr;
}

QPoint entryCentre(const QMenu& menu, QAction* entry) {
  return menu.mapToGlobal(menu.actionGeometry(entry).center());
}

bool samePicture(const QIcon& a, const QIcon& b) {
  return a.pixmap(32).toImage() == b.pixmap(32).toImage();
}

class HubTrayTest : public HubTestBase {
 protected:
  void SetUp() override {
    HubTestBase::SetUp();
    verboseLogging = false;
  }
  void TearDown() override {
    verboseLogging = false;
    HubTestBase::TearDown();
  }

  // Pops the tray menu up and waits until it is on the screen.
  ::testing::AssertionResult popUpTrayMenu(Hub& hub) {
    hub.showTrayPopUp();
    if (hub.trayMenu() == nullptr) return ::testing::AssertionFailure() << "no tray menu";
    if (!processEventsUntil([&] { return isExposed(*hub.trayMenu()); }, kWaitMs)) {
      return ::testing::AssertionFailure() << "waited 10 s for the tray menu to come up";
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(HubTrayTest, TheHubsMenuHoldsItsEntriesWithTheProfilesMenuAndTheIconShowsTracking) {
  for (const bool verbose : {false, true}) {
    verboseLogging = verbose;
    Hub hub;
    ASSERT_NE(hub.trayMenu(), nullptr);
    ASSERT_NE(hub.trayIcon(), nullptr);
    QStringList names;
    for (const QAction* entry : hub.trayMenu()->actions()) {
      if (!entry->isSeparator()) names << trayEntryName(entry->text());
    }
    QStringList expected{"About Ravix",   "Feedback",  "Help",     "Profiles", "Extras",
                         "Edit INI File", "Show Tips", "Settings", "Restart",  "Exit"};
    if (verbose) expected.insert(6, QStringLiteral("Open Log File"));
    EXPECT_EQ(names, expected) << "verbose " << verbose;
    EXPECT_EQ(hub.trayMenu()->actions().at(4), hub.profilesMenu()->menuAction());
    EXPECT_EQ(hub.trayIcon()->contextMenu(), hub.trayMenu());
    EXPECT_TRUE(hub.trayIcon()->isVisible());
    EXPECT_TRUE(samePicture(hub.trayIcon()->icon(), trayPicture(TrayPicture::Tracking)));
    EXPECT_EQ(hub.profilesMenu()->styleSheet(), hub.trayMenu()->styleSheet());
    hub.close();
  }
}

TEST_F(HubTrayTest, EveryActionReachesItsHubSlot) {
  QTemporaryDir logFolder;
  ASSERT_TRUE(openLogFile(logFolder.filePath(QStringLiteral("Ravix_log.txt"))));
  Settings system = systemSettings();
  system.setValue(QStringLiteral("Hub/show_tips"), true);
  system.sync();

  HubCountingCloses hub;
  ASSERT_TRUE(hub.showToolbar());
  std::vector<QUrl> opened;
  hub.setUrlOpener([&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  const TrayActions& a = hub.trayActions();
  std::unique_ptr<ExitQuestionAnswer> answer;

  struct Case {
    const char* name;
    QAction* action;
    std::function<void()> before;
    std::function<bool()> reached;
  };
  const Case cases[] = {
      {"Settings", a.settings, [&] { hub.hide(); }, [&] { return hub.isVisible(); }},
      {"Show Tips",
       a.showTips,
       {},
       [&] {
         return !systemSettings().value(QStringLiteral("Hub/show_tips")).toBool() &&
                !a.showTips->isChecked();
       }},
      {"Exit", a.exit, [&] { answer = std::make_unique<ExitQuestionAnswer>(QMessageBox::Ok); },
       [&] { return hub.closeRequests == 1 && !hub.restartRequested() && answer->asked == 1; }},
      {"Restart", a.restart, {}, [&] { return hub.closeRequests == 2 && hub.restartRequested(); }},
      {"Edit INI File",
       a.editIni,
       {},
       [&] { return hub.iniEditor() != nullptr && hub.iniEditor()->isVisible(); }},
      {"Open Log File", a.openLog, [&] { opened.clear(); },
       [&] { return opened.size() == 1 && opened[0] == QUrl::fromLocalFile(logFileName()); }},
      {"Apply INI File Changes", a.applyIni,
       [&] {
         Settings profile;
         profile.setValue(QStringLiteral("Toolbar/lastPosition"), 2);
         profile.sync();
       },
       [&] { return hub.toolbarPosition() == 2; }},
      {"Feedback", a.feedback, [&] { opened.clear(); },
       [&] { return opened.size() == 1 && opened[0].path() == "/Ravix-feedback"; }},
      {"Restore Defaults", a.restoreDefaults,
       [&] {
         Settings profile;
         profile.setValue(QStringLiteral("Tray/left_by_the_test"), 1);
         profile.sync();
       },
       [&] { return !Settings().contains(QStringLiteral("Tray/left_by_the_test")); }},
      {"About Ravix",
       a.about,
       {},
       [&] { return hub.aboutBox() != nullptr && hub.aboutBox()->isVisible(); }},
      {"Extras",
       a.extras,
       {},
       [&] {
         return hub.calibrationExtrasDialog() != nullptr &&
                hub.calibrationExtrasDialog()->isVisible();
       }},
  };
  for (const Case& c : cases) {
    if (c.before) c.before();
    ASSERT_NE(c.action, nullptr) << c.name;
    c.action->trigger();
    EXPECT_TRUE(processEventsUntil(c.reached, kWaitMs))
        << "waited 10 s for the entry " << c.name << " to reach its Hub slot";
  }
  // "Update on exit" is only checked.
  a.updateOnExit->trigger();
  EXPECT_TRUE(a.updateOnExit->isChecked());
  EXPECT_EQ(hub.closeRequests, 2);
  hub.closeForReal = true;
  hub.close();
  closeLogFile();
}

// Help opens the help folder's index page through the Hub's opener, when there is one.
TEST_F(HubTrayTest, HelpOpensTheHelpPagesThroughTheOpener) {
  Hub hub;
  std::vector<QUrl> opened;
  hub.setUrlOpener([&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  hub.trayActions().help->trigger();
  if (QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/doc/index.html"))) {
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith(QStringLiteral("index.html")));
  } else {
    EXPECT_TRUE(opened.empty()) << "a help page that does not exist was handed to the desktop";
  }
  hub.close();
}

TEST_F(HubTrayTest, WithoutATrayTheMenuStillPopsUpOnTheHubsScreenOnce) {
  Hub hub;
  ASSERT_TRUE(popUpTrayMenu(hub));
  QMenu& menu = *hub.trayMenu();
  EXPECT_TRUE(hub.desktopRect().intersects(menu.geometry()))
      << "the menu came up off the Hub's screen";
  const QRect first = menu.geometry();
  hub.showTrayPopUp();
  EXPECT_EQ(menu.geometry(), first) << "a shown menu moved when asked to pop up again";
  menu.hide();
  hub.handleSystemTray(QSystemTrayIcon::Context);
  EXPECT_FALSE(menu.isVisible()) << "the context reason is the tray's own business";
  hub.handleSystemTray(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(processEventsUntil([&] { return isExposed(menu); }, kWaitMs))
      << "waited 10 s for a click on the icon to pop the menu up";
  hub.close();
}

// Gaze events played into the Hub's hook dispatch: a dwell still running belongs to the menu and
// does nothing; a completed one triggers the entry under it; the Profiles entry opens its menu
// beside it; Exit ends an open zoom first.
class HubTrayByHookEventsTest : public HubPlayingHookEventsTest {
 protected:
  ::testing::AssertionResult popUpTrayMenu() {
    hub_->showTrayPopUp();
    if (!processEventsUntil([&] { return isExposed(*hub_->trayMenu()); }, kWaitMs)) {
      return ::testing::AssertionFailure() << "waited 10 s for the tray menu to come up";
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(HubTrayByHookEventsTest, ACompletedDwellOnAnEntryTriggersItAndNothingElseSeesTheEvent) {
  hub_->hide();
  int passedOn = 0;
  QObject::connect(hub_.get(), &Hub::passOnHookUnMapped, [&] { ++passedOn; });
  ASSERT_TRUE(popUpTrayMenu());
  QMenu& menu = *hub_->trayMenu();
  const QPoint settings = entryCentre(menu, entryNamed(menu, "Settings"));

  hub_->handleHook(settings, 50, HAKMAR_EVENT_DWELL, 0, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE, {});
  hub_->handleHook(settings, kHakmarProgressNone, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                   HAKMAR_SOURCE_EYE, {});
  EXPECT_TRUE(menu.isVisible()) << "a dwell still running chose an entry";
  EXPECT_FALSE(hub_->isVisible());

  hub_->handleHook(settings, 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE,
                   HAKMAR_FLAG_ON_THIS_PROCESS);
  EXPECT_FALSE(menu.isVisible());
  EXPECT_TRUE(hub_->isVisible()) << "the dwell on Settings did not show the settings window";
  EXPECT_EQ(passedOn, 0) << "the toolbars saw events that belonged to the tray menu";

  // Outside the menu the events go to the toolbars as before.
  hub_->handleHook(settings, 50, HAKMAR_EVENT_DWELL, 0, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE, {});
  EXPECT_EQ(passedOn, 1);
}

TEST_F(HubTrayByHookEventsTest, TheProfilesEntryOpensTheProfilesMenuBesideIt) {
  ASSERT_TRUE(QDir().mkpath(profileFolder(QStringLiteral("Anna"))));
  ASSERT_TRUE(popUpTrayMenu());
  QMenu& menu = *hub_->trayMenu();
  QAction* profiles = entryNamed(menu, "Profiles");
  ASSERT_NE(profiles, nullptr);
  const QRect entry(menu.mapToGlobal(menu.actionGeometry(profiles).topLeft()),
                    menu.actionGeometry(profiles).size());
  hub_->handleHook(entry.center(), 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE,
                   HAKMAR_FLAG_ON_THIS_PROCESS);
  QMenu& submenu = *hub_->profilesMenu();
  ASSERT_TRUE(processEventsUntil([&] { return isExposed(submenu); }, kWaitMs))
      << "waited 10 s for the Profiles menu to come up";
  EXPECT_FALSE(menu.isVisible());
  EXPECT_TRUE(entryNamed(submenu, "Anna") != nullptr) << "the Profiles menu was not rebuilt";
  EXPECT_LE(std::abs(submenu.geometry().top() - entry.top()), entry.height())
      << "the Profiles menu did not come up beside its entry";
}

// The pointer, resting on the Profiles entry as the gaze does, opens the Profiles menu beside
// the menu before the dwell there completes, and the person's gaze may already be on its way into
// it. The completed dwell leaves it, and the menu it belongs to, where they are.
TEST_F(HubTrayByHookEventsTest, AProfilesMenuThePointerOpenedStaysWhereItIsAsTheDwellCompletes) {
  ASSERT_TRUE(popUpTrayMenu());
  QMenu& menu = *hub_->trayMenu();
  QAction* profiles = entryNamed(menu, "Profiles");
  ASSERT_NE(profiles, nullptr);
  menu.setActiveAction(profiles);  // as the pointer resting on the entry opens it
  QMenu& submenu = *hub_->profilesMenu();
  ASSERT_TRUE(processEventsUntil([&] { return isExposed(submenu); }, kWaitMs))
      << "waited 10 s for the pointer to open the Profiles menu";
  const QRect opened = submenu.geometry();
  hub_->handleHook(entryCentre(menu, profiles), 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                   HAKMAR_SOURCE_EYE, HAKMAR_FLAG_ON_THIS_PROCESS);
  processEventsFor(300);
  EXPECT_TRUE(menu.isVisible()) << "the dwell on the Profiles entry closed the menu";
  EXPECT_TRUE(submenu.isVisible()) << "the Profiles menu went as the dwell completed";
  EXPECT_EQ(submenu.geometry(), opened)
      << "the Profiles menu moved as the dwell completed: a gaze already in it finds nothing";
}

TEST_F(HubTrayByHookEventsTest, ExitByGazeEndsAnOpenZoomAndThenCloses) {
  ASSERT_TRUE(popUpTrayMenu());
  QMenu& menu = *hub_->trayMenu();
  const QPoint exitAt = entryCentre(menu, entryNamed(menu, "Exit"));
  hub_->setZoomActive(true);
  {
    // One dwell never ends the front end: it asks first, and Cancel keeps it running.
    ExitQuestionAnswer cancel(QMessageBox::Cancel);
    hub_->handleHook(exitAt, 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE,
                     HAKMAR_FLAG_ON_THIS_PROCESS);
    EXPECT_FALSE(hub_->isZoomActive()) << "the zoom stayed open over the ending front end";
    EXPECT_FALSE(hub_->isClosing()) << "one dwell on Exit closed the front end unasked";
    ASSERT_TRUE(processEventsUntil([&] { return cancel.asked == 1; }, kWaitMs))
        << "waited 10 s for Exit to ask whether to exit";
    EXPECT_FALSE(hub_->isClosing()) << "Cancel closed the front end";
  }
  ASSERT_TRUE(popUpTrayMenu());
  ExitQuestionAnswer ok(QMessageBox::Ok);
  hub_->handleHook(exitAt, 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE,
                   HAKMAR_FLAG_ON_THIS_PROCESS);
  EXPECT_TRUE(processEventsUntil([&] { return hub_->isClosing(); }, kWaitMs))
      << "OK to the exit question did not close the front end";
  EXPECT_EQ(hub_->savedCursorPoint(), exitAt);
}

// A real dwell of the gaze: the hook library reports it, the hook thread hands it to the Hub,
// and the entry under the gaze is triggered once.
class HubTrayByGazeTest : public HubTrayTest {
 protected:
  void SetUp() override {
    HubTrayTest::SetUp();
    clickOnlyByFedGazeDwell();
  }

  // Starts `hub` with nothing shown, waits for its mouse hook and gives the library's entry
  // that takes the fed gaze; the test has failed (HasFatalFailure) when either is missing.
  decltype(&HakmarTest_Inject_Gaze) startForFedGaze(Hub& hub) {
    EXPECT_TRUE(hub.showToolbar());
    for (QWidget* widget : QApplication::topLevelWidgets()) widget->hide();
    if (!processEventsUntil([] { return (hakmarState() & HAKMAR_STATE_MOUSE_HOOK) != 0; },
                            kWaitMs)) {
      ADD_FAILURE() << "the hook thread never started its mouse hook";
      return nullptr;
    }
    auto* inject =
        hakmarLibrary().function<decltype(HakmarTest_Inject_Gaze)>("HakmarTest_Inject_Gaze");
    EXPECT_NE(inject, nullptr);
    return inject;
  }
};

TEST_F(HubTrayByGazeTest, ADwellOnTheMenusSettingsEntryShowsTheSettingsWindowOnce) {
  Hub hub;
  auto* inject = startForFedGaze(hub);
  if (HasFailure()) return;
  int shows = 0;
  QObject::connect(&hub, &Hub::updateGuiSettings, [&] { ++shows; });
  ASSERT_TRUE(popUpTrayMenu(hub));
  QMenu& menu = *hub.trayMenu();
  const QPoint gaze = entryCentre(menu, entryNamed(menu, "Settings"));

  QTimer look;
  QObject::connect(&look, &QTimer::timeout,
                   [&] { inject(platform::nowMs(), gaze.x(), gaze.y(), true, true, true); });
  look.start(20);
  const bool chosen = processEventsUntil([&] { return !menu.isVisible(); }, kWaitMs);
  look.stop();
  ASSERT_TRUE(chosen) << "looked at the Settings entry for 10 s waiting for a dwell to choose it";
  // A second trigger (the menu's own click on top of the Hub's) would hide the window again: a
  // watch over two ticks of the Hub's timer that it does not.
  processEventsFor(2 * Hub::kHubTimerMs);
  EXPECT_TRUE(hub.isVisible()) << "the settings window is not shown after the dwell";
  EXPECT_EQ(shows, 1) << "the entry was triggered " << shows << " times";
  hub.close();
}

// A second start pops the tray menu up by itself where the person may be resting their gaze: the
// dwell running there when it came up chooses nothing; an entry the person then looks at is
// chosen as ever.
TEST_F(HubTrayByGazeTest, TheMenuASecondStartPopsUpChoosesNothingUnderTheRestingGaze) {
  {
    Settings profile;
    profile.setValue("Eye_Dwell/eye_dwell_time", kDwellS);
    profile.setValue("Hub/show_sys_tray_menu_on_relaunch", true);
  }
  Hub hub;
  hub.setUrlOpener([](const QUrl&) { return true; });
  auto* inject = startForFedGaze(hub);
  if (HasFailure()) return;
  // Where the menu comes up (no tray: always the same place), and its entries there.
  ASSERT_TRUE(popUpTrayMenu(hub));
  QMenu& menu = *hub.trayMenu();
  QAction* feedback = entryNamed(menu, "Feedback");
  ASSERT_NE(feedback, nullptr);
  const QPoint resting = entryCentre(menu, feedback);
  const QPoint settings = entryCentre(menu, entryNamed(menu, "Settings"));
  menu.hide();
  int feedbackChosen = 0;
  QObject::connect(feedback, &QAction::triggered, [&] { ++feedbackChosen; });

  QPoint gaze = resting;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout,
                   [&] { inject(platform::nowMs(), gaze.x(), gaze.y(), true, true, true); });
  look.start(20);
  // The gaze rests there (its dwell clicks the empty desktop) when the second start comes.
  // Without the pause button's toolbar, the start only pops the menu up.
  hub.toolbarManager()->clear();
  // Lets a dwell under the resting gaze run out and click before the start comes.
  processEventsFor(kDwellMs * 8 / 5);
  hub.handleProgramLaunch();
  ASSERT_TRUE(processEventsUntil([&] { return menu.isVisible(); }, kWaitMs))
      << "waited 10 s for the second start to pop the menu up";
  // The resting gaze drifts along the entry, out of each dwell's box, so dwells run again and
  // again there: three of them.
  for (const int drift : {30, -30, 30}) {
    gaze = resting + QPoint(drift, 0);
    // A watch that a whole dwell there (and half again) chooses nothing.
    processEventsFor(kDwellMs * 3 / 2);
  }
  EXPECT_EQ(feedbackChosen, 0) << "the entry under the resting gaze was chosen unasked";
  EXPECT_TRUE(menu.isVisible()) << "the menu went without a choice of the person's";

  gaze = settings;
  const bool chosen = processEventsUntil([&] { return !menu.isVisible(); }, kWaitMs);
  look.stop();
  EXPECT_TRUE(chosen) << "looked at the Settings entry for 10 s waiting for a dwell to choose it";
  EXPECT_TRUE(hub.isVisible()) << "the settings window is not shown after the dwell";
  EXPECT_EQ(feedbackChosen, 0);
  hub.close();
}

// Without a tray no balloon can be seen: a warning is shown on the message banner (the person
// must learn that a profile name was refused), while news such as a changed click method only
// goes to the log and leaves the screen free.
TEST_F(HubTrayTest, WithoutATrayAWarningReachesTheBannerAndNewsOnlyTheLog) {
  if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "this desktop has a tray";
  Hub hub;
  ASSERT_NE(hub.messageBanner(), nullptr);
  RavixMessageWidget& banner = *hub.messageBanner();
  hub.doSwitchTo(HAKMAR_EVENT_DWELL);
  EXPECT_FALSE(banner.isVisible()) << "a click-method change covered the screen";
  hub.changeProfile(QStringLiteral("../elsewhere"), true);
  EXPECT_TRUE(banner.isVisible()) << "the refused profile name was told to nobody";
  EXPECT_TRUE(banner.message().contains(QStringLiteral("cannot be the name of a profile")))
      << banner.message().toStdString();
  hub.close();
}

TEST_F(HubTrayTest, TheIconShowsThePauseOfEyeTracking) {
  partialIntegration = true;
  Hub hub;
  ASSERT_TRUE(hub.showToolbar());
  const QIcon tracking = trayPicture(TrayPicture::Tracking);
  const QIcon paused = trayPicture(TrayPicture::Paused);
  ASSERT_FALSE(samePicture(tracking, paused)) << "the two pictures cannot be told apart";
  hub.doTogglePausePlay();
  ASSERT_TRUE(hub.isEyeTrackingPaused());
  EXPECT_TRUE(samePicture(hub.trayIcon()->icon(), paused));
  hub.resumeEyeTracking();
  ASSERT_FALSE(hub.isEyeTrackingPaused());
  EXPECT_TRUE(samePicture(hub.trayIcon()->icon(), tracking));
  hub.doTogglePausePlay();
  hub.doTogglePausePlay();
  EXPECT_TRUE(samePicture(hub.trayIcon()->icon(), tracking));
  hub.close();
}

}  // namespace
}  // namespace ravix
