// Ravix calibrated by the simulated user, end to end under Xvfb with openbox: the program runs on
// the simulated device, the person's calibration hot key opens the calibration screen, and the
// calibration driver plays the person, finding each target on the screen (never inside Ravix)
// and making the simulated eye look at it. Afterwards the cursor that the hook library moves
// follows the simulated gaze within one degree at points that are not calibration targets, and
// so it does again after Ravix has been ended and started anew with the calibration it saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <set>
#include <string>

#include "ProgramSettings.h"
#include "RavixDataFolder.h"
#include "RavixProcessTesting.h"
#include "Sondrel2Thread.h"
#include "platform/x11/SyntheticInput.h"
#include "platform/x11/X11Display.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
using testing::ProgramProcess;

// The hot key the test gives the person's profile, and its keys as the keyboard sends them.
constexpr const char* kCalibrationHotKey = "Ctrl+Alt+K";
constexpr std::uint32_t kVirtualKeyControl = 162;
constexpr std::uint32_t kVirtualKeyAlt = 164;
constexpr std::uint32_t kVirtualKeyK = 'K';
// The most a look may be off at a point between the calibration targets.
constexpr double kMaxErrorDeg = 1.0;

struct Accuracy {
  double meanDeg = -1.0;
  double worstDeg = -1.0;
  std::string report;
};

// The driver's measurement between the targets of a nine-target calibration: the simulated user
// looks at six points between them, 1.5 s each, and the X cursor is compared with each.
std::optional<Accuracy> measureBetweenTargets() {
  QProcess measure;
  measure.start(QStringLiteral(BIN_DIR "/eyesim-calibration-driver"),
                {QStringLiteral("--measure")});
  if (!measure.waitForFinished(120'000)) {
    measure.kill();
    measure.waitForFinished(5000);
    return std::nullopt;
  }
  Accuracy accuracy;
  accuracy.report = measure.readAllStandardOutput().toStdString();
  double pix = 0.0;
  const std::size_t mean = accuracy.report.find("accuracy between targets ");
  const std::size_t worst = accuracy.report.find("worst between targets ");
  if (mean == std::string::npos || worst == std::string::npos ||
      std::sscanf(accuracy.report.c_str() + mean, "accuracy between targets %lf px %lf deg", &pix,
                  &accuracy.meanDeg) != 2 ||
      std::sscanf(accuracy.report.c_str() + worst, "worst between targets %lf px %lf deg", &pix,
                  &accuracy.worstDeg) != 2) {
    return std::nullopt;
  }
  return accuracy;
}

class RavixCalibrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string prefix = "ravix-calibration-" + std::to_string(getpid());
    setenv("MORVANE_IPC_PREFIX", prefix.c_str(), 1);
    setenv("MORVANE_DATA_DIR", qPrintable(data_.path()), 1);
    // Between the driver's looks the simulated person looks at the middle of the screen.
    setenv("EYESIM_SCENARIO", "still", 1);
    ASSERT_TRUE(display_.isOpen()) << "needs $DISPLAY";
    ASSERT_TRUE(input_.isAvailable()) << "needs the XTest extension";
  }
  void TearDown() override {
    unsetenv("EYESIM_SCENARIO");
    unsetenv("MORVANE_IPC_PREFIX");
    unsetenv("MORVANE_DATA_DIR");
  }

  QString logText() const {
    QFile log(data_.filePath(QStringLiteral("run/Ravix_log.txt")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }
  // Starts Ravix and waits until its Hub is up (the log says so from its first pass on), its hot
  // spots show, its hook thread runs and its start-up windows have settled; those windows are kept
  // in startWindows_.
  void startRavix(ProgramProcess& ravix) {
    const auto count = [&](const char* text) {
      return static_cast<int>(logText().count(QLatin1String(text)));
    };
    const int shownBefore = count(kHubShown);
    const int loopsBefore = count(kHookLoopRuns);
    ASSERT_TRUE(ravix.start(QStringLiteral("Ravix"), {QStringLiteral("-v")}));
    ASSERT_TRUE(testing::pollUntil([&] { return count(kHubShown) > shownBefore; }, 90s))
        << "waited 90 s for Ravix's Hub";
    ASSERT_NE(testing::waitForWindow(display_, "Ravix hot spot", 30s), platform::kNoWindow)
        << "waited 30 s for the toolbars' hot spots";
    ASSERT_TRUE(testing::pollUntil([&] { return count(kHookLoopRuns) > loopsBefore; }, 30s))
        << "waited 30 s for Ravix's hook thread to run";
    startWindows_ = testing::waitForWindowsToSettle(display_, ravix.pid(), 30s);
    ASSERT_FALSE(startWindows_.empty()) << "waited 30 s for Ravix's start-up windows to settle";
  }
  // Waits until every window Ravix showed since its start has gone again (the calibration
  // screen, the toolbar that comes out after it).
  void waitForTheStartWindowsOnly(ProgramProcess& ravix) {
    std::set<platform::WindowId> extra;
    const bool gone = testing::pollUntil(
        [&] {
          extra.clear();
          for (const platform::WindowId window :
               testing::viewableWindowsOf(display_, ravix.pid())) {
            if (!startWindows_.contains(window)) extra.insert(window);
          }
          return extra.empty();
        },
        60s);
    ASSERT_TRUE(gone) << "waited 60 s for " << extra.size()
                      << " window(s) of Ravix shown since its start to go";
  }
  void endRavix(ProgramProcess& ravix) {
    kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
    EXPECT_EQ(ravix.waitForExit(60s), 0) << "waited 60 s for Ravix to end";
  }
  void pressCalibrationHotKey() {
    for (const std::uint32_t key : {kVirtualKeyControl, kVirtualKeyAlt, kVirtualKeyK}) {
      ASSERT_EQ(input_.pressKey(key), platform::X11Result::Ok);
    }
    for (const std::uint32_t key : {kVirtualKeyK, kVirtualKeyAlt, kVirtualKeyControl}) {
      ASSERT_EQ(input_.releaseKey(key), platform::X11Result::Ok);
    }
  }
  void expectFollowsTheGaze(const char* when) {
    const std::optional<Accuracy> accuracy = measureBetweenTargets();
    ASSERT_TRUE(accuracy) << "the driver gave no measurement " << when;
    EXPECT_LT(accuracy->worstDeg, kMaxErrorDeg) << when << ":\n" << accuracy->report;
    std::printf("%s:\n%s", when, accuracy->report.c_str());
  }

  static constexpr const char* kHubShown = "Hub::showToolbar";
  static constexpr const char* kHookLoopRuns = "About to Loop in HakmarThread";

  QTemporaryDir data_;
  std::set<platform::WindowId> startWindows_;
  platform::X11Display display_;
  platform::SyntheticInput input_{display_};
};

TEST_F(RavixCalibrationTest,
       TheSimulatedUserCalibratesRavixAndTheCursorFollowsTheGazeAlsoAfterARestart) {
  {
    // A first start writes the person's profile; then the calibration gets a hot key.
    ProgramProcess ravix;
    ASSERT_NO_FATAL_FAILURE(startRavix(ravix));
    endRavix(ravix);
    setSettingsPaths();
    QSettings profile;
    ASSERT_TRUE(QFile::exists(profile.fileName())) << "the first start wrote no profile";
    profile.setValue(QStringLiteral("HotKeys/calibration"),
                     QString::fromLatin1(kCalibrationHotKey));
    profile.setValue(QStringLiteral("Calibration/type"), QStringLiteral("9 Point"));
    profile.sync();
    ASSERT_EQ(profile.status(), QSettings::NoError);
  }
  const QString calibrationFile =
      ravixCommonDataFolder() + QLatin1Char('/') + QString::fromLatin1(kCalibrationFileName);
  ASSERT_FALSE(QFile::exists(calibrationFile));

  {
    ProgramProcess ravix;
    ASSERT_NO_FATAL_FAILURE(startRavix(ravix));
    ProgramProcess driver;
    ASSERT_TRUE(driver.start(QStringLiteral("eyesim-calibration-driver"),
                             {QStringLiteral("--seconds"), QStringLiteral("300")}));
    // The hot keys are bound a moment after the Hub shows: pressed again until Ravix hears it.
    bool launched = false;
    for (int press = 0; press < 6 && !launched; ++press) {
      ASSERT_NO_FATAL_FAILURE(pressCalibrationHotKey());
      launched = testing::pollUntil(
          [&] { return logText().contains(QStringLiteral("Hub::doZuntCal")); }, 10s);
    }
    ASSERT_TRUE(launched) << "Ravix never launched the calibration on its hot key";
    ASSERT_TRUE(testing::pollUntil(
        [&] { return logText().contains(QStringLiteral("Saved the calibration file!")); }, 240s))
        << "waited 240 s for the calibration to be saved";
    EXPECT_TRUE(QFile::exists(calibrationFile));
    driver.process().kill();
    driver.process().waitForFinished(5000);
    // The screen has closed and the first toolbar, out after the calibration, goes back while
    // the person looks at the middle.
    ASSERT_TRUE(testing::pollUntil(
        [&] { return logText().contains(QStringLiteral("Hub::handleEndOfCalibration")); }, 60s))
        << "waited 60 s for the calibration screen to close";
    ASSERT_NO_FATAL_FAILURE(waitForTheStartWindowsOnly(ravix));
    expectFollowsTheGaze("after the calibration");
    endRavix(ravix);
  }

  ProgramProcess ravix;
  ASSERT_NO_FATAL_FAILURE(startRavix(ravix));
  expectFollowsTheGaze("after Ravix started again");
  endRavix(ravix);
}

}  // namespace
}  // namespace ravix

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
