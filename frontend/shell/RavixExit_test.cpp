// The front end's exit on the simulated device under Xvfb: closing its window, SIGTERM and SIGINT
// run the same numbered steps in order and end with 0; a second request during the exit runs
// nothing again; what the person changed is saved by each of them; a restart shows the steps on
// its splash and starts a new pass; and an exit that cannot finish in order (a hook thread that
// does not stop in time, settings that cannot be written, a step that throws) ends with
// ExitIncomplete, not 0. Real processes where the program's own signal handling and end are under
// test, the program's passes in this process where the test must reach into the Hub.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <stdexcept>

#include "Hub.h"
#include "IpcLeftovers.h"
#include "PrivateXServer.h"
#include "RavixExitCodes.h"
#include "RavixProcessTesting.h"
#include "RavixProgram.h"
#include "RestartSplashScreen.h"
#include "SingleInstance.h"
#include "platform/x11/ActiveWindow.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
using testing::OwnWorld;
using testing::ProgramProcess;

// The labels of the exit's steps, in the order the log has them.
QStringList exitSteps(const QString& log) {
  static const QRegularExpression step(QStringLiteral("Exit progress: \"([^\"]*)\""));
  QStringList labels;
  for (auto match = step.globalMatch(log); match.hasNext();) labels << match.next().captured(1);
  return labels;
}

const QStringList kExitSteps = {QStringLiteral("0"),   QStringLiteral("1"),   QStringLiteral("1.1"),
                                QStringLiteral("1.2"), QStringLiteral("1.3"), QStringLiteral("1.4"),
                                QStringLiteral("1.5"), QStringLiteral("1.6"), QStringLiteral("1.7"),
                                QStringLiteral("1.8"), QStringLiteral("3"),   QStringLiteral("4"),
                                QStringLiteral("5"),   QStringLiteral("6"),   QStringLiteral("7"),
                                QStringLiteral("8"),   QStringLiteral("9"),   QStringLiteral("10")};

TEST(RavixExitTest, ClosingTheWindowSigtermAndSigintRunTheSameStepsInOrderAndEndWith0) {
  enum class Ending { Window, Sigterm, Sigint };
  for (const Ending ending : {Ending::Window, Ending::Sigterm, Ending::Sigint}) {
    SCOPED_TRACE(ending == Ending::Window    ? "closed by its window"
                 : ending == Ending::Sigterm ? "ended by SIGTERM"
                                             : "ended by SIGINT");
    OwnWorld world;
    // The person opens the settings window (by a hot key here), then it is closed.
    if (ending == Ending::Window) testing::bindSettingsHotKey(world);
    ProgramProcess ravix;
    testing::startRavixAndWaitForTheHub(ravix, world);
    if (HasFatalFailure()) return;
    platform::X11Display display;
    if (ending == Ending::Window) {
      testing::openSettingsWindowByHotKey(display);
      if (HasFatalFailure()) return;
      // The close is asked of every window with the program's title, as a desktop asks at logout.
      const std::vector<platform::WindowId> windows = testing::viewableWindows(display, "Ravix");
      ASSERT_FALSE(windows.empty()) << "the settings window went away";
      for (const platform::WindowId window : windows) platform::requestWindowClose(display, window);
    } else {
      kill(static_cast<pid_t>(ravix.pid()), ending == Ending::Sigterm ? SIGTERM : SIGINT);
    }
    EXPECT_EQ(ravix.waitForExit(30s), 0) << "waited 30 s for the program to end";
    const QString log = world.logText();
    EXPECT_EQ(exitSteps(log), kExitSteps) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Stopping Hakmar!")));
    EXPECT_TRUE(log.contains(QStringLiteral("Exit finished with code 0")));
    EXPECT_FALSE(log.contains(QStringLiteral("No eye tracker was detected")));
  }
}

TEST(RavixExitTest, ASecondRequestToEndDuringTheExitDoesNotRunItAgain) {
  OwnWorld world;
  // A device that takes 3 s to stop keeps the exit running while the later requests come.
  QProcessEnvironment slowDevice;
  slowDevice.insert(QStringLiteral("SONDREL2_SIM_STOP_DELAY_MS"), QStringLiteral("3000"));
  ProgramProcess ravix;
  testing::startRavixAndWaitForTheHub(ravix, world, slowDevice);
  if (HasFatalFailure()) return;
  const pid_t pid = static_cast<pid_t>(ravix.pid());
  kill(pid, SIGTERM);
  ASSERT_TRUE(testing::pollUntil(
      [&] { return world.logText().contains(QStringLiteral("A request to end")); }, 30s))
      << "waited 30 s for the first request to reach the program";
  kill(pid, SIGTERM);
  kill(pid, SIGINT);
  EXPECT_EQ(ravix.waitForExit(30s), 0) << "a later request ended the program half-way";
  EXPECT_EQ(exitSteps(world.logText()), kExitSteps) << world.logText().toStdString();
}

TEST(RavixExitTest, AHookThreadThatDoesNotStopInItsTimeEndsTheProgramWithExitIncomplete) {
  OwnWorld world;
  {
    QSettings system(world.systemSettingsFile(), QSettings::IniFormat);
    system.setValue(QStringLiteral("Hub/hook_thread_stop_time"), 2);
  }
  // The device takes far longer to let go than the exit waits for the hook thread that stops it.
  QProcessEnvironment slowDevice;
  slowDevice.insert(QStringLiteral("SONDREL2_SIM_STOP_DELAY_MS"), QStringLiteral("120000"));
  ProgramProcess ravix;
  testing::startRavixAndWaitForTheHub(ravix, world, slowDevice);
  if (HasFatalFailure()) return;
  kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
  EXPECT_EQ(ravix.waitForExit(60s), static_cast<int>(RavixExitCode::ExitIncomplete))
      << "waited 60 s for the program to end without its hook thread";
  const QString log = world.logText();
  EXPECT_TRUE(log.contains(QStringLiteral("Stopping Hakmar! (waiting at most 2 s)")))
      << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("The hook thread did not stop within 2 s")));
  EXPECT_EQ(exitSteps(log), kExitSteps) << "the exit's other steps still ran";
}

// When its display goes away (the X server ends, as at a logout), Ravix ends in order without
// it: the close's saving runs, the hook thread is stopped, the log says so, and the program ends
// with DisplayLost, never with Qt's bare exit or a crash. On a private X server, which the test
// ends under the running program.
TEST(RavixExitTest, WhenItsDisplayGoesAwayRavixEndsInOrderWithDisplayLost) {
  OwnWorld world;
  platform::x11test::PrivateXServer server(1024, 768);
  ASSERT_FALSE(server.name().empty()) << server.failure();
  ProgramProcess ravix;
  testing::startRavixAndWaitForTheHub(ravix, world, testing::onDisplay(server.name()));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(server.end()) << "waited 10 s for the X server to end";
  EXPECT_EQ(ravix.waitForExit(60s), static_cast<int>(RavixExitCode::DisplayLost))
      << "waited 60 s for the program to end (-1: it crashed or did not end)\n"
      << world.logText().toStdString();
  const QString log = world.logText();
  for (const char* line :
       {"The display went away: Ravix ends without it", "void __thiscall Hub::writeSettings(void)",
        "Stopping Hakmar!", "Ravix ends with 7 as its display went away"}) {
    EXPECT_TRUE(log.contains(QLatin1String(line))) << line << "\n" << log.toStdString();
  }
  EXPECT_FALSE(log.contains(QStringLiteral("did not finish in order"))) << log.toStdString();
  // Nothing of the program's is left where a later start would find it: neither a named object
  // (the instance and tracker marks, the device's) nor the launch server's socket.
  for (const std::filesystem::path& object : platform::testing::ipcLeftovers(world.prefix())) {
    ADD_FAILURE() << "left behind: " << object;
  }
  EXPECT_FALSE(QFileInfo::exists(launchServerName())) << launchServerName().toStdString();
}

// A display that cannot be reached as Ravix starts (its X server went away meanwhile): Ravix ends
// with DisplayLost, not with Qt's abort, and leaves none of the named objects it made before.
// The display is one no server serves: the number of a server that ended may be taken at once
// by another test's new server.
TEST(RavixExitTest, WhenItsDisplayCannotBeReachedAtStartRavixEndsWithDisplayLost) {
  OwnWorld world;
  const QProcessEnvironment onThatDisplay = testing::onDisplay(":65000");
  ProgramProcess ravix;
  ASSERT_TRUE(ravix.start(QStringLiteral("Ravix"), {QStringLiteral("-v")}, onThatDisplay));
  EXPECT_EQ(ravix.waitForExit(60s), static_cast<int>(RavixExitCode::DisplayLost))
      << "waited 60 s for the program to end (-1: it crashed or did not end)\n"
      << world.logText().toStdString();
  for (const std::filesystem::path& object : platform::testing::ipcLeftovers(world.prefix())) {
    ADD_FAILURE() << "left behind: " << object;
  }
}

// ---- The program's passes in this process ----

using testing::runProgramInThisProcess;

std::unique_ptr<Hub> ownHub() { return std::make_unique<Hub>(); }

QVariant profileValue(const OwnWorld& world, const QString& key) {
  return QSettings(world.profileSettingsFile(), QSettings::IniFormat).value(key);
}

// What the exit itself saves: the scrolling target the person chose by a click, once a button
// scroll has used it.
const QPoint kScrollingTarget(321, 234);

void chooseScrollingTargetAndScroll(Hub& hub) {
  hub.doSetScrollingTarget();
  hub.handleHook(kScrollingTarget, 100, HAKMAR_EVENT_DWELL, 0, DO_CUSTOM_ACTION_3,
                 HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
  hub.doScrollDown();
}

// The simulated person looks away, so no gaze of theirs clicks or scrolls meanwhile.
class RavixExitInProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("EYESIM_SCENARIO", "away", 1); }
  void TearDown() override { unsetenv("EYESIM_SCENARIO"); }
};

TEST_F(RavixExitInProcessTest, SigtermAndSigintSaveWhatThePersonChangedAsTheExitCommandDoes) {
  enum class Ending { ExitCommand, Sigterm, Sigint };
  for (const Ending ending : {Ending::ExitCommand, Ending::Sigterm, Ending::Sigint}) {
    SCOPED_TRACE(ending == Ending::ExitCommand ? "Exit"
                 : ending == Ending::Sigterm   ? "SIGTERM"
                                               : "SIGINT");
    OwnWorld world;
    const int code = runProgramInThisProcess(ownHub, [&](Hub& hub) {
      chooseScrollingTargetAndScroll(hub);
      if (ending == Ending::ExitCommand) {
        hub.close();
      } else {
        std::raise(ending == Ending::Sigterm ? SIGTERM : SIGINT);
      }
    });
    EXPECT_EQ(code, 0) << "99: the pass did not end within 90 s";
    EXPECT_EQ(profileValue(world, QStringLiteral("Scrolling/parking_space")).toPoint(),
              kScrollingTarget);
    EXPECT_EQ(exitSteps(world.logText()), kExitSteps);
  }
}

TEST_F(RavixExitInProcessTest, SigtermWhileABoxWaitsForOkAsTheHubIsBuiltClosesItAndEndsWith0) {
  OwnWorld world;
  bool boxTimedOut = false;
  const int code = runProgramInThisProcess(
      [&] {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Ravix"),
                        QStringLiteral("A warning that waits for Ok"), QMessageBox::Ok);
        QTimer::singleShot(300, [] { std::raise(SIGTERM); });
        QTimer::singleShot(30'000, &box, [&] {
          boxTimedOut = true;
          box.done(0);
        });
        box.exec();
        return ownHub();
      },
      [](Hub&) {});
  EXPECT_FALSE(boxTimedOut) << "waited 30 s for SIGTERM to close the box";
  EXPECT_EQ(code, 0) << "99: the pass did not end within 90 s";
  const QString log = world.logText();
  EXPECT_TRUE(log.contains(QStringLiteral("Closing QMessageBox"))) << log.toStdString();
  EXPECT_EQ(exitSteps(log), kExitSteps);
}

// Records every message a shown restart splash takes, with its bar's value.
class SplashMessages : public QObject {
 public:
  QStringList messages;
  QList<int> steps;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* splash = qobject_cast<RestartSplashScreen*>(watched);
    if (event->type() != QEvent::Show || splash == nullptr) return false;
    auto* bar = splash->findChild<QProgressBar*>();
    if (bar == nullptr) return false;
    QObject::connect(bar, &QProgressBar::valueChanged, this, [this, splash](int value) {
      if (!messages.isEmpty() && messages.last() == splash->message()) {
        steps.last() = value;
        return;
      }
      messages << splash->message();
      steps << value;
    });
    return false;
  }
};

TEST_F(RavixExitInProcessTest, ARestartShowsTheStepsOnItsSplashAndStartsANewPass) {
  OwnWorld world;
  SplashMessages firstPassSplash;
  int passes = 0;
  const int code = runProgramInThisProcess(
      [&] {
        ++passes;
        std::unique_ptr<Hub> hub = ownHub();
        if (passes == 1) qApp->installEventFilter(&firstPassSplash);
        return hub;
      },
      [&](Hub& hub) {
        if (passes == 1) {
          hub.doRestart();
        } else {
          hub.close();
        }
      });
  EXPECT_EQ(code, 0) << "99: a pass did not end within 90 s";
  EXPECT_EQ(passes, 2);
  QStringList expected = kExitSteps;
  expected << QStringLiteral("11");
  EXPECT_EQ(firstPassSplash.messages, expected);
  // The bar counts the steps, and is set back to 10 before "11".
  ASSERT_EQ(firstPassSplash.steps.size(), expected.size());
  EXPECT_EQ(firstPassSplash.steps.first(), 1);
  EXPECT_EQ(firstPassSplash.steps.last(), 11);
  const QString log = world.logText();
  EXPECT_TRUE(log.contains(QStringLiteral("Exit finished with code 12")));
  EXPECT_TRUE(log.contains(QStringLiteral("Ravix was successfully restarted!")));
  // Both passes write to the log: the restart's steps, then the second pass's exit.
  EXPECT_EQ(exitSteps(log), expected + kExitSteps);
}

// The profile's settings folder replaced by a plain file, so no settings file can be written in
// it, and put back.
void blockProfileFolder(const OwnWorld& world) {
  const QString folder = QFileInfo(world.profileSettingsFile()).absolutePath();
  QDir(folder).removeRecursively();
  QFile blocker(folder);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << folder.toStdString();
}
void restoreProfileFolder(const OwnWorld& world) {
  const QString folder = QFileInfo(world.profileSettingsFile()).absolutePath();
  QFile::remove(folder);
  QDir().mkpath(folder);
}

// A Hub whose toolbar buttons cannot be found while it closes.
class HubFailingWhileClosing : public Hub {
 protected:
  RavixWidget* findToolbarButton(const QString& name) const override {
    if (isClosing()) throw std::runtime_error("the toolbars are gone");
    return Hub::findToolbarButton(name);
  }
};

TEST_F(RavixExitInProcessTest,
       AnExitThatCannotSaveOrThrowsEndsWithExitIncompleteAndStillStopsTheHooks) {
  const struct {
    const char* name;
    bool throwing;
    bool restart;
    int code;
    const char* reason;
  } cases[] = {
      {"a step throws", true, false, int(RavixExitCode::ExitIncomplete), "a step failed"},
      {"a step throws during a restart", true, true, int(RavixExitCode::ExitIncomplete),
       "a step failed"},
      {"the profile cannot be written", false, false, int(RavixExitCode::ExitIncomplete),
       "the settings were not written"},
      // The person keeps the front end: the new pass tells of its own failed writes.
      {"the profile cannot be written during a restart", false, true, int(RavixExitCode::Restart),
       "the settings were not written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OwnWorld world;
    int passes = 0;
    bool secondPassClosed = false;
    const int code = runProgramInThisProcess(
        [&]() -> std::unique_ptr<Hub> {
          ++passes;
          if (c.throwing && passes == 1) return std::make_unique<HubFailingWhileClosing>();
          // The restarted pass can write its profile again.
          if (passes > 1) restoreProfileFolder(world);
          return ownHub();
        },
        [&](Hub& hub) {
          if (passes > 1) {
            secondPassClosed = true;
            hub.close();
            return;
          }
          if (!c.throwing) {
            chooseScrollingTargetAndScroll(hub);
            // A file where the profile's folder was: every write of its settings file fails (a
            // folder in the file's place would only be moved aside).
            blockProfileFolder(world);
          }
          if (c.restart) {
            hub.doRestart();
          } else {
            hub.close();
          }
        });
    const QString log = world.logText();
    if (c.code == int(RavixExitCode::Restart)) {
      EXPECT_EQ(code, 0) << "99: a pass did not end within 90 s";
      EXPECT_TRUE(secondPassClosed) << "the restart did not start a new pass";
      EXPECT_TRUE(log.contains(QStringLiteral("Ravix was successfully restarted!")));
    } else {
      EXPECT_EQ(code, c.code) << "99: the pass did not end within 90 s";
      EXPECT_EQ(passes, 1) << "a failed exit restarted";
      EXPECT_TRUE(log.contains(QStringLiteral("The exit did not finish in order:")))
          << log.toStdString();
      EXPECT_TRUE(log.contains(QString::fromLatin1(c.reason))) << log.toStdString();
      EXPECT_TRUE(log.contains(QStringLiteral("Stopping Hakmar!")))
          << "the hook thread was not stopped";
    }
    if (c.throwing) {
      EXPECT_TRUE(log.contains(QStringLiteral("Crash during closing.")));
    }
  }
}

}  // namespace
}  // namespace ravix
