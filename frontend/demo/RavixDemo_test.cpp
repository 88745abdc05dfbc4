// The demo of tools/run end to end under Xvfb with openbox: tools/ravix-demo-session starts Ravix
// on the simulated device from a data folder that holds only the calibration the simulated user
// made through Ravix's calibration screen for the gaze journeys (their CTest fixture
// ravix_journey_calibration proves that calibration, also after a restart; without it, as when
// this program runs whole on its own, the demo has the simulated user calibrate first). The
// simulated user then opens the left toolbar by looking beyond the screen's edge, dwells on Right
// Click and then on a small window, and keeps looking at it. Checked against the simulated truth
// (where the driver made the simulated eye look):
//   - the cursor is within 1 degree of the gaze at every point between the calibration targets
//     (the tolerance of Ravix's calibration test), with the calibration Ravix took from its
//     profile at the start;
//   - the click is a right click and lands within 1 degree of the point looked at, inside the
//     160-pixel window;
//   - afterwards the simulated user's gaze rests on that window while Ravix keeps running.
// A demo whose Ravix cannot start says which step failed and where its log is, and fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <string>
#include <thread>

#include "DemoAccuracyChecks.h"

namespace {

using namespace std::chrono_literals;

using demo_checks::kMaxErrorDeg;
constexpr int kDwellWindowHalfSidePix = 80;

// The demo session as a child process, its output gathered; stopped when the object goes.
class DemoSession {
 public:
  explicit DemoSession(const QProcessEnvironment& environment) {
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(QStringLiteral(SOURCE_DIR));
    process_.setProcessChannelMode(QProcess::MergedChannels);
  }
  ~DemoSession() {
    if (process_.state() == QProcess::NotRunning) return;
    // The session's own clean-up ends Ravix and the drivers.
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    if (!process_.waitForFinished(60'000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  DemoSession(const DemoSession&) = delete;
  DemoSession& operator=(const DemoSession&) = delete;

  bool start(const QStringList& arguments) {
    process_.start(QStringLiteral(SOURCE_DIR "/tools/ravix-demo-session"), arguments);
    return process_.waitForStarted(10'000);
  }
  // Waits until the output holds `text` or the session ended or `limit` passed.
  bool waitForOutput(const QString& text, std::chrono::seconds limit) {
    QDeadlineTimer deadline(limit);
    while (!output().contains(text)) {
      if (process_.state() == QProcess::NotRunning || deadline.hasExpired()) return false;
      process_.waitForReadyRead(200);
    }
    return true;
  }
  // The exit code once the session ended within `limit`; -1 when it did not.
  int waitForExit(std::chrono::seconds limit) {
    if (!process_.waitForFinished(static_cast<int>(limit.count() * 1000))) return -1;
    output();
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }
  const QString& output() {
    output_ += QString::fromUtf8(process_.readAll());
    return output_;
  }
  qint64 pid() const { return process_.processId(); }

 private:
  QProcess process_;
  QString output_;
};

class RavixDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    environment_.insert(QStringLiteral("MORVANE_DATA_DIR"), data_.path());
    // Named objects of this test's own, also when the program runs its tests one after another:
    // an earlier session's tracker, device or simulated eye never serves this one. An inherited
    // prefix is extended, never shared.
    static int testsSoFar = 0;
    environment_.insert(QStringLiteral("MORVANE_IPC_PREFIX"),
                        qEnvironmentVariable("MORVANE_IPC_PREFIX") +
                            QStringLiteral("ravix-demo-%1-%2").arg(getpid()).arg(++testsSoFar));
    environment_.insert(QStringLiteral("MORVANE_BIN_DIR"), QStringLiteral(BIN_DIR));
    ASSERT_FALSE(environment_.value(QStringLiteral("DISPLAY")).isEmpty()) << "needs $DISPLAY";
  }

  void TearDown() override {
    // A failed demo's data folder (Ravix's log, the drivers' logs) stays for reading.
    if (HasFailure()) {
      data_.setAutoRemove(false);
      std::printf("the demo's data folder is kept: %s\n", qPrintable(data_.path()));
    }
  }

  QTemporaryDir data_;
  QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
};

// Puts the journeys' calibration where the demo's profile keeps its own, so the demo takes it
// instead of calibrating.
bool GiveTheDemoTheJourneysCalibration(const QTemporaryDir& data) {
  const QString profile = data.filePath(QStringLiteral("Morvane/Ravix/Demo/Morvane"));
  return QDir().mkpath(profile) &&
         QFile::copy(QStringLiteral(JOURNEY_CALIBRATION_FILE),
                     profile + QStringLiteral("/SondrelCalibration_Default_User.cal"));
}

TEST_F(RavixDemoTest, TheSimulatedUserRightClicksThroughTheToolbarOfACalibratedRavix) {
  const bool calibrated = QFile::exists(QStringLiteral(JOURNEY_CALIBRATION_FILE));
  if (calibrated) {
    ASSERT_TRUE(GiveTheDemoTheJourneysCalibration(data_))
        << "cannot copy " << JOURNEY_CALIBRATION_FILE << " into the demo's profile";
  } else {
    std::printf("no calibration of the journeys' (%s): the simulated user calibrates in the demo\n",
                JOURNEY_CALIBRATION_FILE);
  }
  DemoSession demo(environment_);
  ASSERT_TRUE(demo.start({}));
  ASSERT_TRUE(demo.waitForOutput(QStringLiteral("Ravix keeps running"), 900s))
      << "waited 900 s for the demo to reach its end; its output:\n"
      << demo.output().toStdString();
  const QString output = demo.output();
  std::printf("%s", output.toUtf8().constData());
  if (calibrated) {
    EXPECT_TRUE(output.contains(QStringLiteral("holds a calibration")))
        << "the demo did not take the calibration in its profile";
  }

  ASSERT_NO_FATAL_FAILURE(demo_checks::expectTheAccuracyAPersonNeeds(output));

  const auto click =
      QRegularExpression(QStringLiteral("(\\w+) click received at \\((\\d+), (\\d+)\\), "
                                        "[0-9.]+ px \\(([0-9.]+) deg\\) from where the "
                                        "simulated user looked at \\((\\d+), (\\d+)\\)"))
          .match(output);
  ASSERT_TRUE(click.hasMatch()) << "the demo printed no click";
  EXPECT_EQ(click.captured(1), QStringLiteral("right")) << "the toolbar's Right Click did not "
                                                           "make the next click a right click";
  EXPECT_LT(click.captured(4).toDouble(), kMaxErrorDeg);
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("the right click landed .* within ([0-9.]+) degree"))
          .match(output)
          .captured(1)
          .toDouble() == kMaxErrorDeg)
      << "the demo judged the click by another threshold";
  EXPECT_LE(std::abs(click.captured(2).toInt() - click.captured(5).toInt()),
            kDwellWindowHalfSidePix);
  EXPECT_LE(std::abs(click.captured(3).toInt() - click.captured(6).toInt()),
            kDwellWindowHalfSidePix);

  EXPECT_TRUE(output.contains(QStringLiteral("keeps looking at the blue window")));
  EXPECT_TRUE(demo.waitForExit(0s) == -1) << "the demo ended while Ravix should keep running";
}

TEST_F(RavixDemoTest, AStepThatFailsSaysWhichAndWhereItsLogIsAndTheRunFails) {
  // No device and no tracker: Ravix says so in a message instead of showing its Hub.
  environment_.insert(QStringLiteral("SONDREL2_SIM_DEVICES"), QStringLiteral("0"));
  DemoSession demo(environment_);
  ASSERT_TRUE(demo.start({QStringLiteral("--end-after-demo")}));
  EXPECT_EQ(demo.waitForExit(180s), 1) << "waited 180 s for the demo to fail";
  const std::string output = demo.output().toStdString();
  EXPECT_NE(output.find("FAILED at \"start Ravix\""), std::string::npos) << output;
  EXPECT_NE(output.find(data_.path().toStdString() + "/demo-logs/ravix-output.txt"),
            std::string::npos)
      << output;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
