// Tests of the front end's program around its Hub: started with the simulated device it shows
// the Hub and runs until asked to end, its device filtering the gaze as a new profile's settings
// hold from the first start; without a device and without a tracker it says so and ends;
// a Hub that cannot be built ends the program with a message and StartFailed, holding nothing; a
// restart runs a second pass with a fresh Hub in the same process; a profile with lines that are
// not settings is kept aside and the start goes on without a false alarm. Each test has its own
// data folder and shared-object prefix.
#include "RavixProgram.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <vector>

#include "Hub.h"
#include "RavixExitCodes.h"
#include "RavixProcessTesting.h"
#include "ShellGlobals.h"
#include "platform/InstanceLock.h"
#include "platform/NamedMutex.h"
#include "platform/x11/ActiveWindow.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
using testing::OwnWorld;
using testing::ProgramProcess;

TEST(RavixProgramTest,
     WithTheSimulatedDeviceTheHubStartsWithoutItsWindowAndRunsUntilClosedOrEnded) {
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  for (const bool byWindow : {true, false}) {
    SCOPED_TRACE(byWindow ? "closed by its window" : "ended by SIGTERM");
    OwnWorld world;
    if (byWindow) testing::bindSettingsHotKey(world);
    ProgramProcess ravix;
    testing::startRavixAndWaitForTheHub(ravix, world);
    if (HasFatalFailure()) return;
    // Ravix opens no window of its own at start; the person opens the settings window.
    EXPECT_TRUE(testing::viewableWindows(display, "Ravix").empty())
        << "the settings window opened at start, where the resting gaze may dwell on it";
    if (byWindow) {
      testing::openSettingsWindowByHotKey(display);
      if (HasFatalFailure()) return;
      const platform::WindowId hub = testing::waitForWindow(display, "Ravix", 30s);
      ASSERT_EQ(platform::requestWindowClose(display, hub), platform::X11Result::Ok);
    } else {
      kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
    }
    EXPECT_EQ(ravix.waitForExit(30s), 0) << "waited 30 s for the program to end";
    EXPECT_TRUE(world.logText().contains(QStringLiteral("SondrelDevice_Stop")))
        << "the device was not stopped";
  }
}

// A first start on a new profile: the settings put the offered Smart filter into the profile as
// the Hub starts, and from then on the device filters the gaze with it, as the simulated device
// library's own log tells, not with the device's own default.
TEST(RavixProgramTest, OnANewProfileTheDeviceFiltersTheGazeAsTheSettingsHoldFromTheFirstStart) {
  OwnWorld world;
  const QString deviceLog = world.filePath(QStringLiteral("Sondrel2_log.txt"));
  QProcessEnvironment logged;
  logged.insert(QStringLiteral("SONDREL2_SIM_LOG_FILE"), deviceLog);
  ProgramProcess ravix;
  testing::startRavixAndWaitForTheHub(ravix, world, logged);
  if (HasFatalFailure()) return;
  // The filter the device took last, as its library tells it.
  const auto lastFilter = [&] {
    QFile log(deviceLog);
    if (!log.open(QIODevice::ReadOnly)) return QString();
    QString last;
    for (const QByteArray& line : log.readAll().split('\n')) {
      const qsizetype at = line.indexOf("device 1 gaze filter: ");
      if (at >= 0) last = QString::fromLatin1(line.mid(at));
    }
    return last;
  };
  const QString smart = QStringLiteral("device 1 gaze filter: mode 5, value 65");
  EXPECT_TRUE(testing::pollUntil([&] { return lastFilter() == smart; }, 30s))
      << "waited 30 s for the device to filter the gaze with the Smart filter at 65; it filters "
      << (lastFilter().isEmpty() ? std::string("with its own default (mode 3, value 69)")
                                 : lastFilter().toStdString());
  const QSettings profile(world.profileSettingsFile(), QSettings::IniFormat);
  EXPECT_EQ(profile.value(QStringLiteral("EyeTracker/GazePointFilterMode")).toString(), "Smart");
  EXPECT_EQ(profile.value(QStringLiteral("EyeTracker/GazePointFilterValue")).toInt(), 65);
  kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
  EXPECT_EQ(ravix.waitForExit(30s), 0) << "waited 30 s for the program to end";
}

// The computer goes to sleep (here by the hot key that does the same) while the device thread
// is stuck in a frame call that ends only when the device is stopped: the front end waits for
// the thread at most a second, then goes on and stops the device, which lets the thread end.
TEST(RavixProgramTest, GoingToSleepWaitsForASlowDeviceThreadAtMostASecond) {
  constexpr const char* kSleepHotKey = "Ctrl+Alt+Z";
  OwnWorld world;
  testing::bindHotKey(world, QStringLiteral("sleep_ravix"), kSleepHotKey);
  QProcessEnvironment stuckFrames;
  stuckFrames.insert(QStringLiteral("SONDREL2_SIM_FRAME_HOLD_MS"), QStringLiteral("600000"));
  // Only the front end's device thread: the hook library reads frames too.
  stuckFrames.insert(QStringLiteral("SONDREL2_SIM_FRAME_HOLD_THREAD"),
                     QStringLiteral("Sondrel2_Thread"));
  ProgramProcess ravix;
  testing::startRavixAndWaitForTheHub(ravix, world, stuckFrames);
  if (HasFatalFailure()) return;
  testing::pressHotKey(kSleepHotKey);
  if (HasFatalFailure()) return;
  const QString gaveUp = QStringLiteral("the device thread did not stop within 1000 ms");
  EXPECT_TRUE(testing::pollUntil([&] { return world.logText().contains(gaveUp); }, 30s))
      << "waited 30 s for the sleep to give up waiting for the device thread\n"
      << world.logText().toStdString();
  // It goes on: the device is stopped, which is what lets the stuck frame call end.
  const auto stoppedAfterGivingUp = [&] {
    const QString log = world.logText();
    const qsizetype gaveUpAt = log.indexOf(gaveUp);
    return gaveUpAt >= 0 && log.indexOf(QStringLiteral("SondrelDevice_Stop"), gaveUpAt) > gaveUpAt;
  };
  EXPECT_TRUE(testing::pollUntil(stoppedAfterGivingUp, 30s))
      << "waited 30 s for the device to be stopped once the sleep gave up waiting\n"
      << world.logText().toStdString();
  EXPECT_FALSE(world.logText().contains(QStringLiteral("waiting for the device thread to stop")))
      << "the sleep waited for the device thread beyond a second";
  kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
  EXPECT_EQ(ravix.waitForExit(60s), 0) << "waited 60 s for the program to end";
}

TEST(RavixProgramTest, WithoutADeviceAndWithoutTheTrackerTheProgramSaysSoAndEnds) {
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  for (const bool byPerson : {true, false}) {
    SCOPED_TRACE(byPerson ? "the message closed by the person" : "SIGTERM during the message");
    OwnWorld world;
    ProgramProcess ravix;
    QProcessEnvironment noDevice;
    noDevice.insert(QStringLiteral("SONDREL2_SIM_DEVICES"), QStringLiteral("0"));
    ASSERT_TRUE(ravix.start(QStringLiteral("Ravix"), {}, noDevice));
    // The exit tells the person that no eye tracker was found, and ends once they have read it,
    // or at once when the session ends meanwhile.
    const platform::WindowId message = testing::waitForWindow(display, "Ravix", 60s);
    ASSERT_NE(message, platform::kNoWindow) << "waited 60 s for the no-eye-tracker message";
    EXPECT_TRUE(ravix.isRunning()) << "the program ended before the person saw the message";
    if (byPerson) {
      ASSERT_EQ(platform::requestWindowClose(display, message), platform::X11Result::Ok);
    } else {
      kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
    }
    EXPECT_EQ(ravix.waitForExit(30s), 0) << "waited 30 s for the program to end";
    const QString log = world.logText();
    EXPECT_TRUE(log.contains(
        QStringLiteral("No Eyetracker found AND Vistrel isn't open... prepare to exit")));
    EXPECT_TRUE(log.contains(QStringLiteral("Exit finished with code 0"))) << log.toStdString();
  }
}

TEST(RavixProgramTest, AHubThatCannotBeBuiltEndsTheProgramWithAMessageAndFreesTheInstanceLock) {
  OwnWorld world;
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  ProgramProcess ravix;
  ASSERT_TRUE(ravix.start(QStringLiteral("ravix_with_failing_hub"), {}));
  const platform::WindowId message = testing::waitForWindow(display, "Ravix", 60s);
  ASSERT_NE(message, platform::kNoWindow) << "waited 60 s for the message box";
  EXPECT_TRUE(ravix.isRunning()) << "the program ended before the person saw the message";
  ASSERT_EQ(platform::requestWindowClose(display, message), platform::X11Result::Ok);
  EXPECT_EQ(ravix.waitForExit(30s), static_cast<int>(RavixExitCode::StartFailed))
      << "waited 30 s for the program to end once the message was closed";
  const QString log = world.logText();
  EXPECT_TRUE(log.contains(QStringLiteral("Error allocating memory.")) &&
              log.contains(QStringLiteral("the Hub's window could not be made")))
      << log.toStdString();
  // Nothing holds the instance mutex any more: a new start would run.
  const platform::NamedMutex instance =
      platform::NamedMutex::createOrOpen("Global\\{5D3A8C21-7F4E-4B19-A6D2-93E0C47B1F58}");
  EXPECT_EQ(instance.status(), platform::OpenStatus::Created);
  EXPECT_TRUE(platform::InstanceLock::acquire("Ravix.exe.lock").isHeld())
      << "the instance lock is still held";
}

TEST(RavixProgramTest, ARestartRunsASecondPassWithAFreshHubInTheSameProcess) {
  OwnWorld world;
  struct Pass {
    bool restarted;
    bool startupSplash;
    int restartSplashStep;
    QString restartSplashMessage;
    bool deviceStarted;
    // The pass holds the instance lock (another acquire here is refused) and its Hub listens for
    // later starts.
    bool instanceLockHeld;
    bool listening;
  };
  std::vector<Pass> passes;
  RavixProgramSetup setup;
  setup.buildHub = [&] {
    auto hub = std::make_unique<Hub>();
    passes.push_back({wasRestarted.load(), hub->startupSplash() != nullptr,
                      hub->restartSplash() ? hub->restartSplash()->progressValue() : -1,
                      hub->restartSplash() ? hub->restartSplash()->message() : QString(),
                      hub->eyeTrackerStarted(),
                      platform::InstanceLock::acquire("Ravix.exe.lock").status() ==
                          platform::InstanceLockStatus::HeldElsewhere,
                      hub->launchServer() && hub->launchServer()->isListening()});
    Hub* built = hub.get();
    if (passes.size() == 1) {
      QTimer::singleShot(0, built, &Hub::doRestart);
    } else {
      QTimer::singleShot(0, built, &Hub::close);
    }
    // A pass whose loop never ended would hang the test: a watchdog ends it with a failing code.
    QTimer::singleShot(60'000, built, [] { QCoreApplication::exit(99); });
    return hub;
  };
  char name[] = "Ravix";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(runRavix(1, argv, setup), 0) << "99: a pass's event loop did not end in 60 s";
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_FALSE(passes[0].restarted);
  EXPECT_TRUE(passes[0].startupSplash);
  EXPECT_EQ(passes[0].restartSplashStep, -1);
  EXPECT_TRUE(passes[1].restarted);
  EXPECT_FALSE(passes[1].startupSplash);
  // The restart splash starts at 10 of 30 and counts one step for each start-up message (eight,
  // and seven while the settings window is built).
  EXPECT_EQ(passes[1].restartSplashStep, 10 + 8 + 7);
  EXPECT_EQ(passes[1].restartSplashMessage, QStringLiteral("Connections"));
  // The first pass let the device go, so the second could start it again.
  EXPECT_TRUE(passes[0].deviceStarted);
  EXPECT_TRUE(passes[1].deviceStarted);
  // Each pass takes the instance lock and the local server again.
  for (const Pass& pass : passes) {
    EXPECT_TRUE(pass.instanceLockHeld);
    EXPECT_TRUE(pass.listening);
  }
  EXPECT_TRUE(platform::InstanceLock::acquire("Ravix.exe.lock").isHeld())
      << "the instance lock is still held after the last pass";
  EXPECT_EQ(theHub, nullptr);
  EXPECT_TRUE(world.logText().contains(QStringLiteral("Ravix was successfully restarted!")));
}

TEST(RavixProgramTest, AStartWhoseProfileHasLinesThatAreNotSettingsKeepsThemAsideAndSavesNoAlarm) {
  OwnWorld world;
  // A profile its person's helper edited by hand, with a line that is not a setting.
  const QByteArray edited = "[Toolbar]\nwidget_size=small\nthis line is not a setting\n";
  const QFileInfo profile(world.profileSettingsFile());
  ASSERT_TRUE(QDir().mkpath(profile.absolutePath()));
  {
    QFile file(profile.filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(edited) == edited.size());
  }
  ProgramProcess ravix;
  testing::startRavixAndWaitForTheHub(ravix, world);
  if (HasFatalFailure()) return;
  kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
  EXPECT_EQ(ravix.waitForExit(30s), 0) << "waited 30 s for the program to end";

  const QStringList copies = profile.dir().entryList({QStringLiteral("Ravix.ini.unreadable-*")});
  ASSERT_EQ(copies.size(), 1) << "the edited file was not kept aside";
  QFile copy(profile.dir().filePath(copies.front()));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), edited);
  const QSettings saved(profile.filePath(), QSettings::IniFormat);
  EXPECT_EQ(saved.status(), QSettings::NoError);
  EXPECT_EQ(saved.value(QStringLiteral("Toolbar/widget_size")).toString(), "small");
  const QString log = world.logText();
  EXPECT_TRUE(log.contains(QStringLiteral("Tray message")) && log.contains(copies.front()))
      << "the person was not told where the file is kept";
  EXPECT_FALSE(log.contains(QStringLiteral("could not be saved"))) << log.toStdString();
}

}  // namespace
}  // namespace ravix
