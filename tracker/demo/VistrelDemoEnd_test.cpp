// The tracker's demo of `tools/run vistrel` ended as a person ends it, by Ctrl+C in its terminal:
// tools/with-x11 runs tools/demo-session on a private display of its own, the whole in one
// process group (a terminal's foreground job), and SIGINT goes to that group. Vistrel ends first
// and in order (exit code 0, its log saying "On Destroy Called"), before its display goes, so
// no program says its X connection broke; and nothing of the exchange's named objects is left.
// Ctrl+C comes while the simulated user calibrates (a driver running beside Vistrel's
// calibration screen), and once the demo's steps are done, when its last lines name the display
// and the command that saves what the display shows (and that command saves it). Before that the
// demo judged its figures by what a person who uses only their eyes needs: the cursor within 1
// degree of the gaze at the worst point between the targets, said with the pixels that is on
// this screen, and the dwell click arrived. A step that fails (here Vistrel's window never shows,
// its folder in the data folder being a file) says which, how busy the run's cores were and
// where the log is; the demo ends Vistrel and exits 1.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <string>

#include "DemoAccuracyChecks.h"
#include "IpcLeftovers.h"

namespace {

using namespace std::chrono_literals;

// What the demo's programs say when their display goes under them.
const QStringList kBrokenDisplayWords = {QStringLiteral("connection broke"), QStringLiteral("XIO")};

class VistrelDemoEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    environment_.insert(QStringLiteral("MORVANE_DATA_DIR"), data_.path());
    environment_.insert(QStringLiteral("MORVANE_IPC_PREFIX"), QString::fromStdString(prefix_));
    environment_.insert(QStringLiteral("MORVANE_BIN_DIR"), QStringLiteral(BIN_DIR));
    environment_.insert(QStringLiteral("SONDREL2_SIM_DEVICES"), QStringLiteral("0"));
    // The demo starts a private display, as tools/run does without one.
    environment_.remove(QStringLiteral("DISPLAY"));
    // The data folder as tools/run prepares it.
    QProcess prepare;
    prepare.setProcessEnvironment(environment_);
    prepare.start(QStringLiteral(BIN_DIR "/vistrel-prepare-data"),
                  {"--user", "Demo User", "--camera", "Dragonfly2 DR2-13S2M", "--lens-mm", "16",
                   "--distance-cm", "55", "--eye-control", "1"});
    ASSERT_TRUE(prepare.waitForFinished(60'000) && prepare.exitCode() == 0)
        << prepare.readAllStandardError().toStdString();
  }

  void TearDown() override {
    // A demo a failed check left running ends as Ctrl+C ends it, so Vistrel (in a session of
    // its own) and the private display do not outlive the test; killed only should it hang.
    if (demo_.state() != QProcess::NotRunning) {
      ::kill(-static_cast<pid_t>(demo_.processId()), SIGINT);
      if (!demo_.waitForFinished(120'000)) {
        ::kill(-static_cast<pid_t>(demo_.processId()), SIGKILL);
        demo_.waitForFinished(10'000);
      }
    }
    platform::testing::removeIpcLeftovers(prefix_);
    if (HasFailure()) {
      data_.setAutoRemove(false);
      std::printf("the demo's output:\n%s\nits data folder is kept: %s\n",
                  output_.toUtf8().constData(), qPrintable(data_.path()));
    }
  }

  // Starts the demo as a terminal's foreground job: a process group of its own.
  void Start() {
    demo_.setProcessEnvironment(environment_);
    demo_.setWorkingDirectory(QStringLiteral(SOURCE_DIR));
    demo_.setProcessChannelMode(QProcess::MergedChannels);
    demo_.setChildProcessModifier([] { ::setpgid(0, 0); });
    demo_.start(QStringLiteral(SOURCE_DIR "/tools/with-x11"),
                {QStringLiteral(SOURCE_DIR "/tools/demo-session")});
    ASSERT_TRUE(demo_.waitForStarted(10'000));
  }
  bool WaitForOutput(const QString& text, std::chrono::seconds limit) {
    QDeadlineTimer deadline(limit);
    while (!Output().contains(text)) {
      if (demo_.state() == QProcess::NotRunning || deadline.hasExpired()) return false;
      demo_.waitForReadyRead(200);
    }
    return true;
  }
  const QString& Output() {
    output_ += QString::fromUtf8(demo_.readAll());
    return output_;
  }

  // Ctrl+C, then checks that the demo ended Vistrel in order before its display went.
  void PressCtrlCAndCheckTheEnd() {
    ASSERT_EQ(::kill(-static_cast<pid_t>(demo_.processId()), SIGINT), 0);
    ASSERT_TRUE(demo_.waitForFinished(120'000)) << "the demo ran on 120 s after Ctrl+C";
    Output();
    EXPECT_TRUE(output_.contains(QStringLiteral("demo: Vistrel ended (exit code 0)")))
        << "Vistrel did not end in order";
    for (const QString& words : kBrokenDisplayWords) {
      EXPECT_FALSE(output_.contains(words, Qt::CaseInsensitive))
          << "a program lost its display: \"" << words.toStdString() << "\"";
    }
    QString log;
    QDirIterator logs(data_.path(), {QStringLiteral("Log.txt")}, QDir::Files,
                      QDirIterator::Subdirectories);
    while (logs.hasNext()) {
      QFile file(logs.next());
      if (file.open(QIODevice::ReadOnly)) log += QString::fromUtf8(file.readAll());
    }
    EXPECT_TRUE(log.contains(QStringLiteral("On Destroy Called")))
        << "Vistrel's log does not say it ended in order:\n"
        << log.right(600).toStdString();
    std::string left;
    for (const auto& object : platform::testing::ipcLeftovers(prefix_))
      left += object.string() + " ";
    EXPECT_EQ(left, "") << "named objects left behind";
  }

  QTemporaryDir data_;
  const std::string prefix_ =
      qEnvironmentVariable("MORVANE_IPC_PREFIX").toStdString() + "vdemo" + std::to_string(getpid());
  QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
  QProcess demo_;
  QString output_;
};

TEST_F(VistrelDemoEndTest, CtrlCWhileTheSimulatedUserCalibratesEndsVistrelBeforeItsDisplay) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(WaitForOutput(QStringLiteral("demo: calibrating with the simulated user"), 300s))
      << "waited 300 s for the calibration";
  // The driver has begun to look at the targets: its log (demo-logs/ of the data folder) names
  // the first point it looked at.
  const QString driverLog = data_.filePath(QStringLiteral("demo-logs/calibration-driver.txt"));
  const auto looking = [&] {
    QFile log(driverLog);
    return log.open(QIODevice::ReadOnly) && log.readAll().contains("look ");
  };
  QDeadlineTimer deadline(60s);
  while (!looking() && !deadline.hasExpired() && demo_.state() != QProcess::NotRunning) {
    demo_.waitForReadyRead(100);
  }
  ASSERT_TRUE(looking()) << "waited 60 s for the calibration driver to look at a target ("
                         << driverLog.toStdString() << ")";
  ASSERT_NO_FATAL_FAILURE(PressCtrlCAndCheckTheEnd());
}

TEST_F(VistrelDemoEndTest, CtrlCOnceTheStepsAreDoneEndsVistrelBeforeItsDisplay) {
  // With the journeys' calibration, the demo measures and clicks without calibrating first.
  if (QFile::exists(QStringLiteral(JOURNEY_CALIBRATION_FILE))) {
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(JOURNEY_CALIBRATION_FILE),
                    data_.filePath(QStringLiteral("Morvane/Vistrel/Calibration_Demo User.cal"))));
  }
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(WaitForOutput(QStringLiteral("Press Ctrl+C"), 600s))
      << "waited 600 s for the demo's steps";

  ASSERT_NO_FATAL_FAILURE(demo_checks::expectTheAccuracyAPersonNeeds(output_));
  EXPECT_TRUE(output_.contains(QStringLiteral("demo: dwell click received at (")))
      << "the dwell click did not arrive";
  EXPECT_TRUE(output_.contains(QStringLiteral("good enough for a person: the dwell click reached")))
      << "the demo did not judge the dwell click";

  // The last lines name the display and how to save what it shows, which works.
  const auto named =
      QRegularExpression(QStringLiteral("running on display (:\\d+)")).match(output_);
  ASSERT_TRUE(named.hasMatch()) << "the demo did not name its display";
  const auto command =
      QRegularExpression(QStringLiteral("DISPLAY=(:\\d+) (\\S+eyesim-screen-picture) screen.png"))
          .match(output_);
  ASSERT_TRUE(command.hasMatch()) << "the demo did not say how to save what the display shows";
  EXPECT_EQ(command.captured(1), named.captured(1));
  QProcessEnvironment onDemoDisplay = environment_;
  onDemoDisplay.insert(QStringLiteral("DISPLAY"), command.captured(1));
  QProcess picture;
  picture.setProcessEnvironment(onDemoDisplay);
  picture.start(command.captured(2), {data_.filePath(QStringLiteral("screen.png"))});
  EXPECT_TRUE(picture.waitForFinished(60'000) && picture.exitCode() == 0)
      << picture.readAll().toStdString();
  EXPECT_GT(QFile(data_.filePath(QStringLiteral("screen.png"))).size(), 0);

  ASSERT_NO_FATAL_FAILURE(PressCtrlCAndCheckTheEnd());
}

TEST_F(VistrelDemoEndTest, AStepThatFailsSaysWhichEndsVistrelAndTheRunFails) {
  const QString folder = data_.filePath(QStringLiteral("Morvane/Vistrel"));
  ASSERT_TRUE(QDir(folder).removeRecursively());
  QFile file(folder);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("not a folder\n") > 0);
  file.close();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(demo_.waitForFinished(180'000)) << "waited 180 s for the demo to fail";
  Output();
  EXPECT_EQ(demo_.exitCode(), 1);
  EXPECT_TRUE(output_.contains(QStringLiteral("demo: FAILED at \"start Vistrel\"")));
  EXPECT_TRUE(output_.contains(QStringLiteral("% of the time (core by core: "))) << "no load note";
  EXPECT_TRUE(output_.contains(QStringLiteral("demo: see Vistrel's log ") + folder +
                               QStringLiteral("/Log.txt")));
  EXPECT_TRUE(output_.contains(QStringLiteral("demo: Vistrel ended (exit code")))
      << "the demo did not end Vistrel";
  EXPECT_FALSE(output_.contains(QStringLiteral("Press Ctrl+C")));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
