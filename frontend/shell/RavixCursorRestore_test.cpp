// Ravix as a real process on a private X server whose framebuffer shows the cursor: a program in
// hide_cursor_on_exes comes to the front and the cursor goes; Ravix is then killed (SIGKILL)
// while the cursor is hidden, and the cursor is seen again while Quellor, the restore program
// Ravix started, tells what it found and ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <string>

#include "ChildProcess.h"
#include "CursorScreen.h"
#include "RavixProcessTesting.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/X11Display.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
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

// A process that has ended: gone, or a zombie nobody reaps (its parent, Ravix, was killed).
bool processEnded(qint64 pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!stat || !std::getline(stat, line)) return true;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() &&
         (line[close + 2] == 'Z' || line[close + 2] == 'X');
}

TEST(RavixCursorRestoreTest, TheCursorComesBackWhenRavixIsKilledWhileAListedProgramHidesIt) {
  platform::x11test::CursorScreen screen(1024, 768, true);
  ASSERT_FALSE(screen.name().empty()) << "the private Xvfb with its window manager did not start";
  setenv("DISPLAY", screen.name().c_str(), 1);
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  const QString scenario = data.filePath(QStringLiteral("head-away.txt"));
  // The simulated user's head is out of the camera's view: no gaze moves the pointer.
  ASSERT_TRUE(writeFile(scenario, "head 400 0 0\nfixate 50% 50% 10000\n"));
  ASSERT_TRUE(writeFile(data.filePath(QStringLiteral("Morvane/Ravix/Profile/Morvane/Ravix.ini")),
                        "hide_cursor_on_exes=platform_x11_foreground_client_one.exe\n"));
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("MORVANE_DATA_DIR"), data.path());
  environment.insert(QStringLiteral("MORVANE_IPC_PREFIX"),
                     QStringLiteral("ravix-cursor-restore-%1").arg(getpid()));
  environment.insert(QStringLiteral("EYESIM_SCENARIO"), scenario);
  const QString ravixLog = data.filePath(QStringLiteral("run/Ravix_log.txt"));
  const QString quellorLog = data.filePath(QStringLiteral("run/Quellor_log.txt"));

  ProgramProcess ravix;
  ASSERT_TRUE(ravix.start(QStringLiteral("Ravix"), {QStringLiteral("-v")}, environment));
  ASSERT_TRUE(testing::pollUntil(
      [&] { return fileText(ravixLog).contains(QStringLiteral("Hub::showToolbar")); }, 90s))
      << "waited 90 s for Ravix to show its Hub";

  platform::testing::ChildProcess listed(
      platform::testing::besideThisProgram("platform_x11_foreground_client_one"), {});
  const auto line = listed.readLine(10s);
  ASSERT_TRUE(line) << "the listed program showed no window";
  const auto window = static_cast<platform::WindowId>(std::stoul(*line));
  ASSERT_TRUE(screen.movePointerTo(1000, 740));
  platform::X11Display display(screen.name());
  int attempts = 0;
  ASSERT_TRUE(testing::pollUntil(
      [&] {
        if (attempts++ % 10 == 0) platform::activateWindow(display, window);
        return screen.waitForCursorDrawn(false, 0);
      },
      30s))
      << "waited 30 s for the listed program in front to hide the cursor";

  qint64 quellor = 0;
  ASSERT_TRUE(testing::pollUntil(
      [&] {
        static const QRegularExpression started(
            QStringLiteral("Started the cursor-restore program .* as pid (\\d+)"));
        const auto match = started.match(fileText(ravixLog));
        if (match.hasMatch()) quellor = match.captured(1).toLongLong();
        return quellor > 0;
      },
      10s))
      << "Ravix never said it started Quellor";
  ASSERT_FALSE(processEnded(quellor)) << "Quellor is not running";

  kill(static_cast<pid_t>(ravix.pid()), SIGKILL);
  ravix.waitForExit(30s);
  EXPECT_TRUE(screen.waitForCursorDrawn(true, 30'000))
      << "waited 30 s for the cursor to come back after Ravix was killed";
  EXPECT_TRUE(testing::pollUntil([&] { return processEnded(quellor); }, 30s))
      << "waited 30 s for Quellor to end after Ravix was killed";
  const QString told = fileText(quellorLog);
  EXPECT_TRUE(told.contains(QStringLiteral("ended while the cursor was hidden")) &&
              told.contains(QStringLiteral("the cursor is visible")))
      << told.toStdString();
}

}  // namespace
}  // namespace ravix
