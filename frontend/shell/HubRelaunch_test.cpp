// The running Hub's side of a second start, on a real Hub with the simulated device under Xvfb:
// a relaunch brings out the pause/play button's toolbar, puts the real cursor on its hot spot's
// centre and keeps the toolbars out longer until the revert timer gives them their own auto-hide
// time back; without that button only the tray menu pops up (when enabled); every launch of
// many is heard through the local server, and only a connection that carries the second copy's
// message counts as one.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QMenu>
#include <QScreen>
#include "Settings.h"
#include <algorithm>

#include "HotSpot.h"
#include "HubTesting.h"
#include "LogRecorder.h"
#include "SingleInstance.h"
#include "Toolbar.h"

namespace ravix {
namespace {

const QString kLaunchHeardLine = QStringLiteral("Ravix was launched again");

// The Hub with eye tracking paused, so only the relaunch moves the cursor.
class HubRelaunchTest : public HubPlayingHookEventsTest {
 protected:
  void SetUp() override {
    HubPlayingHookEventsTest::SetUp();
    if (HasFatalFailure()) return;
    hooks().pauseEyeTracking();
  }
  // Writes the relaunch settings to the profile and lets the Hub read them.
  void setRelaunchSettings(double autoHideSeconds, bool trayMenu) {
    Settings profile;
    profile.setValue(QStringLiteral("Hub/auto_hide_time_on_relaunch"), autoHideSeconds);
    profile.setValue(QStringLiteral("Hub/show_sys_tray_menu_on_relaunch"), trayMenu);
    profile.sync();
    hub_->readSettings();
  }
  QList<double> autoHideTimes() const {
    QList<double> times;
    for (const Toolbar* toolbar : hub_->toolbarManager()->getToolbars()) {
      times.append(toolbar->autoHideTime());
    }
    return times;
  }
};

TEST_F(HubRelaunchTest, TheToolbarComesOutTheCursorGoesToItsHotSpotAndTheHideTimeComesBack) {
  setRelaunchSettings(2.0, false);
  const QList<double> ownHideTimes = autoHideTimes();
  ASSERT_FALSE(ownHideTimes.isEmpty());
  ASSERT_FALSE(ownHideTimes.contains(2.0));
  HotSpot* spot = hub_->toolbarManager()->getHotSpotWithPlayPauseWidget();
  ASSERT_NE(spot, nullptr) << "the default layout has a pause/play button";
  Toolbar* toolbar = nullptr;
  for (Toolbar* candidate : hub_->toolbarManager()->getToolbars()) {
    if (candidate->hotSpot() == spot) toolbar = candidate;
  }
  ASSERT_NE(toolbar, nullptr);
  ASSERT_FALSE(toolbar->isVisible());
  const QRect area = spot->geometry();
  const QPoint centre((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2);
  // Where the cursor can be: the centre on the screen that holds it.
  const QRect screen = QGuiApplication::screenAt(centre)
                           ? QGuiApplication::screenAt(centre)->geometry()
                           : hub_->desktopRect();
  const QPoint expected(std::clamp(centre.x(), screen.left(), screen.right()),
                        std::clamp(centre.y(), screen.top(), screen.bottom()));
  hooks().doMouseMove(hub_->desktopRect().center());
  ASSERT_TRUE(processEventsUntil([&] { return QCursor::pos() != expected; }, kWaitMs))
      << "waited for the cursor to leave the hot spot";

  hub_->handleProgramLaunch();
  EXPECT_TRUE(toolbar->isVisible()) << "the relaunch did not bring out the toolbar";
  for (const double time : autoHideTimes()) EXPECT_EQ(time, 2.0);
  QTimer* revert = hub_->relaunchRevertTimer();
  ASSERT_NE(revert, nullptr);
  EXPECT_EQ(revert->interval(), 1900);
  EXPECT_TRUE(revert->isSingleShot());
  EXPECT_TRUE(processEventsUntil([&] { return QCursor::pos() == expected; }, kWaitMs))
      << "waited for the cursor to reach the hot spot's centre " << expected.x() << ", "
      << expected.y() << "; it is at " << QCursor::pos().x() << ", " << QCursor::pos().y();

  // The toolbar hides while the cursor stays on the hot spot; a second relaunch brings the
  // toolbar out all the same and starts the same timer again, which fires once and reverts every
  // toolbar.
  ASSERT_TRUE(processEventsUntil([&] { return !toolbar->isAnimating(); }, kWaitMs))
      << "waited for the toolbar to finish sliding in";
  toolbar->animateHide(true);
  ASSERT_TRUE(processEventsUntil([&] { return !toolbar->isVisible(); }, kWaitMs))
      << "waited for the toolbar to hide";
  hub_->handleProgramLaunch();
  EXPECT_TRUE(toolbar->isVisible()) << "a second relaunch did not bring out the toolbar";
  EXPECT_EQ(hub_->relaunchRevertTimer(), revert);
  EXPECT_TRUE(processEventsUntil([&] { return !revert->isActive(); }, kWaitMs))
      << "waited for the revert timer to fire";
  EXPECT_EQ(autoHideTimes(), ownHideTimes);
}

TEST_F(HubRelaunchTest, WithoutThePausePlayButtonARelaunchOnlyPopsTheTrayMenuUpWhenEnabled) {
  hub_->toolbarManager()->clear();
  ASSERT_EQ(hub_->toolbarManager()->getHotSpotWithPlayPauseWidget(), nullptr);
  QMenu* menu = hub_->trayMenu();
  ASSERT_NE(menu, nullptr);
  const QPoint rest = hub_->desktopRect().center();
  hooks().doMouseMove(rest);
  ASSERT_TRUE(processEventsUntil([&] { return QCursor::pos() == rest; }, kWaitMs))
      << "waited for the cursor to rest in the desktop's middle";
  for (const bool trayMenu : {true, false}) {
    SCOPED_TRACE(trayMenu ? "tray menu on relaunch" : "no tray menu on relaunch");
    setRelaunchSettings(10.0, trayMenu);
    menu->hide();
    hub_->handleProgramLaunch();
    if (trayMenu) {
      EXPECT_TRUE(processEventsUntil([&] { return menu->isVisible(); }, kWaitMs))
          << "waited for the tray menu to pop up";
    } else {
      // A watch over a tick of the Hub's timer that the menu stays down.
      processEventsFor(Hub::kHubTimerMs);
      EXPECT_FALSE(menu->isVisible()) << "the tray menu popped up though it should not";
    }
    menu->hide();
    EXPECT_EQ(hub_->relaunchRevertTimer(), nullptr);
    EXPECT_EQ(QCursor::pos(), rest) << "the cursor moved without a hot spot to go to";
  }
}

TEST_F(HubRelaunchTest, EveryOneOfManyLaunchesIsHeard) {
  setRelaunchSettings(10.0, false);
  hub_->toolbarManager()->clear();
  ASSERT_NE(hub_->launchServer(), nullptr);
  ASSERT_TRUE(hub_->launchServer()->isListening())
      << hub_->launchServer()->errorString().toStdString();
  testing::LogRecorder log;
  // More than the server keeps pending: a server that left them pending would stop hearing.
  constexpr int kLaunches = 45;
  for (int i = 1; i <= kLaunches; ++i) {
    ASSERT_TRUE(announceLaunch()) << "launch " << i << " was not taken";
    ASSERT_TRUE(processEventsUntil([&] { return log.count(kLaunchHeardLine) == i; }, kWaitMs))
        << "waited for launch " << i << " to be heard";
  }
}

// Any program of the user may connect to the server: a connection brings the toolbar out only
// when it carries the message a second start sends, also when that comes in two parts.
TEST_F(HubRelaunchTest, OnlyAConnectionThatCarriesTheLaunchMessageCountsAsALaunch) {
  setRelaunchSettings(10.0, false);
  hub_->toolbarManager()->clear();
  QLocalServer* server = hub_->launchServer();
  ASSERT_NE(server, nullptr);
  ASSERT_TRUE(server->isListening()) << server->errorString().toStdString();
  testing::LogRecorder log;
  struct Connection {
    const char* what;
    QList<QByteArray> writes;
    bool isLaunch;
  };
  const Connection connections[] = {
      {"connects and says nothing", {}, false},
      {"says something else", {"hello"}, false},
      {"says half the message", {"te"}, false},
      {"says the message in two parts", {"te", "st"}, true},
  };
  int launches = 0;
  for (const Connection& c : connections) {
    SCOPED_TRACE(c.what);
    QLocalSocket client;
    client.connectToServer(server->fullServerName());
    ASSERT_TRUE(client.waitForConnected(kWaitMs)) << client.errorString().toStdString();
    // The server's end of the connection is its child while it is open.
    ASSERT_TRUE(processEventsUntil([&] { return !server->findChildren<QLocalSocket*>().isEmpty(); },
                                   kWaitMs))
        << "waited for the server to take the connection";
    for (const QByteArray& part : c.writes) {
      client.write(part);
      ASSERT_TRUE(client.waitForBytesWritten(kWaitMs));
      processEventsFor(50);
    }
    if (c.isLaunch) {
      ++launches;
      EXPECT_TRUE(
          processEventsUntil([&] { return log.count(kLaunchHeardLine) == launches; }, kWaitMs))
          << "waited for the launch to be heard";
    } else {
      // A watch over a tick of the Hub's timer that no launch is heard.
      processEventsFor(Hub::kHubTimerMs);
      EXPECT_EQ(log.count(kLaunchHeardLine), launches) << "a connection counted as a launch";
    }
    client.abort();
    ASSERT_TRUE(processEventsUntil([&] { return server->findChildren<QLocalSocket*>().isEmpty(); },
                                   kWaitMs))
        << "waited for the server to let the connection go";
  }
  // The server still hears a second start.
  ASSERT_TRUE(announceLaunch());
  EXPECT_TRUE(
      processEventsUntil([&] { return log.count(kLaunchHeardLine) == launches + 1; }, kWaitMs))
      << "waited for a second start to be heard";
}

}  // namespace
}  // namespace ravix
