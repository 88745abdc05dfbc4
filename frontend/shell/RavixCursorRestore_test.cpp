// Ravix as a real process on a private X server whose framebuffer shows the cursor, hiding the
// cursor as the person set it up: a program in hide_cursor_on_exes comes to the front and the
// cursor goes. Closed by its window or by SIGTERM, Ravix shows the cursor again as the first step
// of its exit, long before the exit ends (the cursor would come back anyway once the Hub's
// hiding goes with it, so only a cursor seen before the exit's end counts). Killed by SIGKILL, it
// cannot: the cursor is seen again while Quellor, the restore program Ravix started, tells what it
// found and ends, also when Ravix is killed the moment the cursor has gone, before Quellor watched
// it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "CursorScreen.h"
#include "RavixProcessTesting.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/X11Display.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;
using testing::OwnWorld;
using testing::ProgramProcess;

QString fileText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A process that has ended: gone, or a zombie nobody has reaped yet.
bool processEnded(qint64 pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!stat || !std::getline(stat, line)) return true;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() &&
         (line[close + 2] == 'Z' || line[close + 2] == 'X');
}

// Each test on a private X server with a window manager. The simulated user's head is out of the
// camera's view, so no gaze moves the pointer.
class RavixCursorRestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(screen_.name().empty())
        << "the private Xvfb with its window manager did not start";
    setenv("DISPLAY", screen_.name().c_str(), 1);
    ASSERT_TRUE(folder_.isValid());
    scenario_ = folder_.filePath(QStringLiteral("head-away.txt"));
    ASSERT_TRUE(writeFile(scenario_, "head 400 0 0\nfixate 50% 50% 10000\n"));
  }

  // Starts Ravix in `world` (with `extra` in its environment), opens its settings window when
  // `withSettingsWindow` (by its hot key), brings the program listed in hide_cursor_on_exes to
  // the front and waits until the cursor has gone; the test has failed (HasFatalFailure) when
  // it has not.
  void startRavixAndHideTheCursor(const OwnWorld& world, ProgramProcess& ravix,
                                  QProcessEnvironment extra, bool withSettingsWindow) {
    ASSERT_TRUE(writeFile(world.profileSettingsFile(),
                          "hide_cursor_on_exes=platform_x11_foreground_client_one.exe\n"));
    if (withSettingsWindow) testing::bindSettingsHotKey(world);
    extra.insert(QStringLiteral("EYESIM_SCENARIO"), scenario_);
    testing::startRavixAndWaitForTheHub(ravix, world, extra);
    if (::testing::Test::HasFatalFailure()) return;
    if (withSettingsWindow) {
      platform::X11Display display(screen_.name());
      testing::openSettingsWindowByHotKey(display);
      if (::testing::Test::HasFatalFailure()) return;
    }

    listed_ = std::make_unique<ChildProcess>(
        platform::testing::besideThisProgram("platform_x11_foreground_client_one"),
        std::vector<std::string>{});
    const auto line = listed_->readLine(10s);
    ASSERT_TRUE(line) << "waited 10 s for the listed program to show its window";
    const auto window = static_cast<platform::WindowId>(std::stoul(*line));
    ASSERT_TRUE(screen_.movePointerTo(1000, 740));
    platform::X11Display display(screen_.name());
    int attempts = 0;
    ASSERT_TRUE(testing::pollUntil(
        [&] {
          if (attempts++ % 10 == 0) platform::activateWindow(display, window);
          return screen_.waitForCursorDrawn(false, 0);
        },
        30s))
        << "waited 30 s for the listed program in front to hide the cursor";
  }

  platform::x11test::CursorScreen screen_{1024, 768, true};
  QTemporaryDir folder_;
  QString scenario_;
  std::unique_ptr<ChildProcess> listed_;
};

TEST_F(RavixCursorRestoreTest, ClosingRavixShowsTheHiddenCursorBeforeTheExitEnds) {
  enum class Ending { Window, Sigterm };
  for (const Ending ending : {Ending::Window, Ending::Sigterm}) {
    SCOPED_TRACE(ending == Ending::Window ? "closed by its window" : "ended by SIGTERM");
    OwnWorld world;
    ProgramProcess ravix;
    // A device that takes 5 s to stop keeps the exit's later steps, and the program, running
    // well after its first step.
    QProcessEnvironment slowDevice;
    slowDevice.insert(QStringLiteral("SONDREL2_SIM_STOP_DELAY_MS"), QStringLiteral("5000"));
    startRavixAndHideTheCursor(world, ravix, slowDevice, ending == Ending::Window);
    if (HasFatalFailure()) return;

    if (ending == Ending::Window) {
      // The close is asked of every window with the program's title, as a desktop asks at logout.
      platform::X11Display display(screen_.name());
      const std::vector<platform::WindowId> windows = testing::viewableWindows(display, "Ravix");
      ASSERT_FALSE(windows.empty()) << "Ravix shows no window to close";
      for (const platform::WindowId window : windows) platform::requestWindowClose(display, window);
    } else {
      kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
    }
    // The exit's end is logged before the Hub goes: a cursor seen back before that line was
    // shown by the exit itself, not by the end of the Hub or of the program.
    const QString finished = QStringLiteral("Exit finished with code");
    ASSERT_TRUE(testing::pollUntil(
        [&] {
          return screen_.waitForCursorDrawn(true, 0) || world.logText().contains(finished) ||
                 processEnded(ravix.pid());
        },
        30s))
        << "waited 30 s for the cursor to come back or Ravix to end";
    EXPECT_FALSE(world.logText().contains(finished) || processEnded(ravix.pid()))
        << "the cursor was still hidden when the exit had finished";
    EXPECT_EQ(ravix.waitForExit(60s), 0) << "waited 60 s for Ravix to end";
    const QString log = world.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Exit finished with code 0"))) << log.toStdString();
  }
}

TEST_F(RavixCursorRestoreTest, TheCursorComesBackWhenRavixIsKilledWhileAListedProgramHidesIt) {
  OwnWorld world;
  ProgramProcess ravix;
  startRavixAndHideTheCursor(world, ravix, {}, false);
  if (HasFatalFailure()) return;
  // At once: Ravix starts Quellor right before it first hides the cursor, so Quellor may not
  // have begun to watch it yet.
  kill(static_cast<pid_t>(ravix.pid()), SIGKILL);
  ravix.waitForExit(30s);

  qint64 quellor = 0;
  ASSERT_TRUE(testing::pollUntil(
      [&] {
        static const QRegularExpression started(
            QStringLiteral("Started the cursor-restore program .* as pid (\\d+)"));
        const auto match = started.match(world.logText());
        if (match.hasMatch()) quellor = match.captured(1).toLongLong();
        return quellor > 0;
      },
      10s))
      << "waited 10 s for Ravix's log to say it started Quellor";
  EXPECT_TRUE(screen_.waitForCursorDrawn(true, 30'000))
      << "waited 30 s for the cursor to come back after Ravix was killed";
  EXPECT_TRUE(testing::pollUntil([&] { return processEnded(quellor); }, 30s))
      << "waited 30 s for Quellor to end after Ravix was killed";
  const QString told = fileText(world.filePath(QStringLiteral("run/Quellor_log.txt")));
  EXPECT_TRUE(told.contains(QStringLiteral("ended while the cursor was hidden")) &&
              told.contains(QStringLiteral("the cursor is visible")))
      << told.toStdString();
}

}  // namespace
}  // namespace ravix
