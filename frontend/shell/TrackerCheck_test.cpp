// The front end started beside a running tracker application, end to end: Vistrel on its own
// image processing over the simulated camera, and Ravix under the same data folder and
// shared-object prefix. Without options Ravix tells the person and runs with partial integration,
// leaving Vistrel alone; with -no_vistrel it asks Vistrel to close, waits until it has ended and
// then starts the device itself.
#include "TrackerCheck.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "OwnIpcPrefix.h"
#include "RavixProcessTesting.h"
#include "platform/NamedMutex.h"
#include "platform/ProcessHandle.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/WindowProcess.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
using testing::ProgramProcess;

// -no_vistrel comes from the organisation-wide INI value `options` (the command line has no such
// option); writes it into the data folder's system settings file.
void writeOptions(const QTemporaryDir& data, const QString& options) {
  QDir().mkpath(data.filePath(QStringLiteral("Morvane")));
  QFile file(data.filePath(QStringLiteral("Morvane/Ravix.ini")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QStringLiteral("[General]\noptions=%1\n").arg(options).toUtf8());
}

class TrackerCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display_.isOpen()) << "needs $DISPLAY";
    prefix_ =
        platform::testing::runPrefixFollowedBy("ravix-tracker-check-" + std::to_string(getpid()));
    setenv("MORVANE_IPC_PREFIX", prefix_.c_str(), 1);
    setenv("MORVANE_DATA_DIR", qPrintable(data_.path()), 1);
    // The tracker runs its own image processing on the simulated camera; Ravix gets the
    // simulated device only where a test gives it one.
    noDevice_.insert(QStringLiteral("SONDREL2_SIM_DEVICES"), QStringLiteral("0"));
    ProgramProcess prepare;
    ASSERT_TRUE(prepare.start(QStringLiteral("vistrel-prepare-data"),
                              {"--user", "Ann", "--camera", "Dragonfly2 DR2-13S2M", "--lens-mm",
                               "16", "--distance-cm", "55"}));
    ASSERT_EQ(prepare.waitForExit(60s), 0) << "vistrel-prepare-data failed or took over 60 s";
    ASSERT_TRUE(vistrel_.start(QStringLiteral("Vistrel"), {}, noDevice_));
    ASSERT_TRUE(testing::pollUntil(
        [&] {
          vistrelWindow_ = platform::findTopLevelWindowByTitle(display_, kTrackerWindowTitle);
          return vistrelWindow_ != platform::kNoWindow;
        },
        60s))
        << "waited 60 s for Vistrel's main window";
  }
  void TearDown() override {
    platform::testing::restoreRunPrefix();
    unsetenv("MORVANE_DATA_DIR");
  }
  QString ravixLog() const {
    QFile log(data_.filePath(QStringLiteral("run/Ravix_log.txt")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }
  bool waitForLog(const QString& line, std::chrono::seconds limit) {
    return testing::pollUntil([&] { return ravixLog().contains(line); }, limit);
  }

  platform::X11Display display_;
  QTemporaryDir data_;
  std::string prefix_;
  QProcessEnvironment noDevice_;
  ProgramProcess vistrel_;
  platform::WindowId vistrelWindow_ = platform::kNoWindow;
};

TEST_F(TrackerCheckTest, BesideARunningTrackerRavixTellsThePersonAndRunsWithPartialIntegration) {
  ProgramProcess ravix;
  ASSERT_TRUE(ravix.start(QStringLiteral("Ravix"), {QStringLiteral("-v")}, noDevice_));
  const platform::WindowId message = testing::waitForWindow(display_, "Ravix", 60s);
  ASSERT_NE(message, platform::kNoWindow) << "waited 60 s for the partial-integration message";
  EXPECT_FALSE(ravixLog().contains(QStringLiteral("Hub::Hub")))
      << "the Hub came before the message";
  ASSERT_EQ(platform::requestWindowClose(display_, message), platform::X11Result::Ok);

  EXPECT_TRUE(waitForLog(
      QStringLiteral("No Eyetracker found BUT Vistrel is open... we will allow it"), 60s))
      << ravixLog().toStdString();
  EXPECT_TRUE(waitForLog(QStringLiteral("Hub::showToolbar"), 60s)) << "the Hub did not start";
  EXPECT_TRUE(ravixLog().contains(QStringLiteral("Vistrel is open."))) << "the device was opened";
  // Both must still run a while after the Hub started: nothing ends either of them late.
  constexpr auto kBothStillRun = 1s;
  std::this_thread::sleep_for(kBothStillRun);
  EXPECT_TRUE(ravix.isRunning());
  EXPECT_TRUE(vistrel_.isRunning()) << "Vistrel was ended without -no_vistrel";

  kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
  EXPECT_EQ(ravix.waitForExit(30s), 0) << "waited 30 s for Ravix to end on SIGTERM";
  EXPECT_TRUE(vistrel_.isRunning());
  kill(static_cast<pid_t>(vistrel_.pid()), SIGTERM);
  EXPECT_EQ(vistrel_.waitForExit(30s), 0) << "waited 30 s for Vistrel to end on SIGTERM";
}

TEST_F(TrackerCheckTest, WithNoVistrelRavixEndsTheTrackerInOrderAndTakesTheDevice) {
  writeOptions(data_, QStringLiteral("-no_vistrel"));
  ProgramProcess ravix;
  ASSERT_TRUE(ravix.start(QStringLiteral("Ravix"), {QStringLiteral("-v")}));
  // Vistrel closes in order on the request: it ends by itself with exit code 0.
  EXPECT_EQ(vistrel_.waitForExit(60s), 0) << "waited 60 s for Vistrel to end";
  EXPECT_TRUE(waitForLog(QStringLiteral("Successfully killed Vistrel"), 30s))
      << ravixLog().toStdString();
  EXPECT_TRUE(waitForLog(QStringLiteral("Hub::showToolbar"), 60s)) << "the Hub did not start";
  EXPECT_TRUE(ravixLog().contains(QStringLiteral("Sondrel2 loaded and device started.")))
      << "Ravix did not take the device";
  EXPECT_FALSE(ravixLog().contains(QStringLiteral("Vistrel did not close")));
  kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
  EXPECT_EQ(ravix.waitForExit(30s), 0) << "waited 30 s for Ravix to end on SIGTERM";
}

// A program that shows a window with the tracker's title, while the tracker's mutex exists, is
// not the tracker: -no_vistrel leaves it alone.
TEST(TrackerCheckImpostorTest, AProcessWithTheTrackersTitleButAnotherExecutableIsNotEnded) {
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  QTemporaryDir data;
  const std::string prefix =
      platform::testing::runPrefixFollowedBy("ravix-impostor-" + std::to_string(getpid()));
  setenv("MORVANE_IPC_PREFIX", prefix.c_str(), 1);
  setenv("MORVANE_DATA_DIR", qPrintable(data.path()), 1);
  const platform::NamedMutex trackerMutex =
      platform::NamedMutex::createOrOpen("{Sondrel}-{Morvane}");
  ASSERT_EQ(trackerMutex.status(), platform::OpenStatus::Created);

  ProgramProcess impostor;
  ASSERT_TRUE(impostor.start(QStringLiteral("platform_qt_message_receiver"), {"Vistrel"}));
  platform::WindowId window = platform::kNoWindow;
  ASSERT_TRUE(testing::pollUntil(
      [&] {
        window = findRunningTracker(display, /*trackerMutexExisted=*/true);
        return window != platform::kNoWindow;
      },
      60s))
      << "waited 60 s for the impostor's window";
  EXPECT_EQ(findRunningTracker(display, /*trackerMutexExisted=*/false), platform::kNoWindow)
      << "without the tracker's mutex a window with the title is not the tracker";
  EXPECT_FALSE(trackerProcess(display, window).has_value());

  writeOptions(data, QStringLiteral("-no_vistrel"));
  ProgramProcess ravix;
  ASSERT_TRUE(ravix.start(QStringLiteral("Ravix"), {QStringLiteral("-v")}));
  const auto log = [&] {
    QFile file(data.filePath(QStringLiteral("run/Ravix_log.txt")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  };
  EXPECT_TRUE(
      testing::pollUntil([&] { return log().contains(QStringLiteral("Hub::showToolbar")); }, 60s))
      << "waited 60 s for the Hub to start";
  EXPECT_TRUE(log().contains(QStringLiteral("is left alone"))) << log().toStdString();
  EXPECT_TRUE(impostor.isRunning()) << "a process that is not the tracker was ended";
  kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
  EXPECT_EQ(ravix.waitForExit(30s), 0) << "waited 30 s for Ravix to end on SIGTERM";
  platform::testing::restoreRunPrefix();
  unsetenv("MORVANE_DATA_DIR");
}

}  // namespace
}  // namespace ravix
