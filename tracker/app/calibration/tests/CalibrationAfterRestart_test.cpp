// A calibrated user's next day, for real: Vistrel runs its own image processing on the simulated
// camera, another program asks it to calibrate (the remote calibrate message), the driver plays
// the user through the calibration, which is written to the user's file, and the accuracy is
// measured at the targets' positions and between them. Then Vistrel is ended as a user ends it (the
// Exit confirmation answered Yes, and SIGTERM as a session's end sends it), in order each time, and
// started again on the same data folder: the cursor follows the gaze as soon as the tracker is
// up, with the accuracy of the calibration run.
//
// This program does not load the exchange library: a shared block held by the test would outlive
// Vistrel and hand the calibration in it to the next start, which must build its block afresh
// and take the calibration from the user's file alone. It still has a prefix of its own, which
// Vistrel and the helpers inherit.
#include <gtest/gtest.h>

#include <QProcess>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "SimulatedUserPriority.h"
#include "TempDataFolder.h"
#include "VistrelProcess.h"
#include "eyesim/ControlChannel.h"
#include "eyesim/Screen.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/SyntheticInput.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace vistrel {
namespace {

using namespace std::chrono_literals;
using test::pollUntil;
using test::StartVistrel;

// Mean distance between the cursor and the simulated user's gaze after the calibration, in
// degrees of visual angle, at the targets' positions and between them.
constexpr double kAccuracyLimitDeg = 1.5;
// How far the accuracy after a restart may lie from the accuracy right after the calibration.
constexpr double kSameAccuracyDeg = 0.2;
// After a start the cursor reaches the point the user looks at within this radius...
constexpr double kFollowRadiusPix = 100.0;
// ...this soon after the main window is up (the frame thread runs, and finds the eyes, before
// the window is shown).
constexpr std::chrono::seconds kFollowAfterStart{2};
constexpr std::uint32_t kVirtualKeyReturn = 0x0D;

struct Accuracy {
  double atTargetsDeg = -1.0;
  double betweenTargetsDeg = -1.0;
  std::string report;
};

// The driver's measurement of the running tracker; nothing when it gave no report.
std::optional<Accuracy> MeasureAccuracy() {
  QProcess measure;
  measure.start(QString::fromStdString(std::string(BIN_DIR) + "/eyesim-calibration-driver"),
                {"--measure"});
  if (!measure.waitForFinished(90'000)) {
    measure.kill();
    measure.waitForFinished(5000);
    return std::nullopt;
  }
  Accuracy accuracy;
  accuracy.report = measure.readAllStandardOutput().toStdString();
  double pix = 0.0;
  if (std::sscanf(accuracy.report.c_str(), "accuracy %lf px %lf deg", &pix,
                  &accuracy.atTargetsDeg) != 2) {
    return std::nullopt;
  }
  const std::size_t between = accuracy.report.find("accuracy between targets ");
  if (between == std::string::npos ||
      std::sscanf(accuracy.report.c_str() + between, "accuracy between targets %lf px %lf deg",
                  &pix, &accuracy.betweenTargetsDeg) != 2) {
    return std::nullopt;
  }
  return accuracy;
}

class CalibrationAfterRestartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SONDREL2_SIM_DEVICES", "0", 1);  // the tracker's own image processing
    ASSERT_TRUE(display_.isOpen()) << "needs $DISPLAY";
    ASSERT_TRUE(input_.isAvailable()) << "needs the XTest extension";
    ASSERT_NE(channel_, nullptr) << "eyesim's control channel cannot be opened";
    ASSERT_TRUE(test::PrepareSimulatedCameraData({"--eye-control", "1"}));
  }

  void TearDown() override {
    if (vistrel_.state() != QProcess::NotRunning) {
      vistrel_.kill();
      vistrel_.waitForFinished(5000);
    }
  }

  // Starts Vistrel while the user looks at a point that is no calibration target and the
  // cursor is elsewhere, and expects the cursor to follow the gaze in time.
  void StartAndExpectTheCursorToFollow() {
    const eyesim::Screen screen = eyesim::detectScreen();
    const platform::PixelPoint look{screen.widthPix * 3 / 10, screen.heightPix * 7 / 10};
    channel_->lookAt(look.xPix, look.yPix);
    ASSERT_EQ(input_.moveCursorTo({screen.widthPix - 20, 20}), platform::X11Result::Ok);

    window_ = StartVistrel(vistrel_, display_);
    ASSERT_NE(window_, platform::kNoWindow) << "Vistrel's main window did not appear";
    const auto nearLook = [&] {
      const auto cursor = input_.cursorPosition();
      return cursor &&
             std::hypot(cursor->xPix - look.xPix, cursor->yPix - look.yPix) < kFollowRadiusPix;
    };
    EXPECT_TRUE(pollUntil(nearLook, kFollowAfterStart))
        << "waited " << kFollowAfterStart.count() << " s after the start for the cursor to come "
        << "within " << kFollowRadiusPix << " px of the gaze at (" << look.xPix << ", " << look.yPix
        << ")";
    channel_->followScenario();
  }

  // Ends Vistrel as the user does with Exit: the close request, then Yes in the confirmation.
  void ExitWithYes() {
    platform::WindowId confirmation = platform::kNoWindow;
    ASSERT_NO_FATAL_FAILURE(confirmation = AskToClose());
    ASSERT_EQ(platform::activateWindow(display_, confirmation), platform::X11Result::Ok);
    ASSERT_TRUE(pollUntil([&] { return platform::activeWindow(display_) == confirmation; }, 10s))
        << "waited 10 s for the exit confirmation to become active";
    ASSERT_EQ(input_.pressKey(kVirtualKeyReturn), platform::X11Result::Ok);
    ASSERT_EQ(input_.releaseKey(kVirtualKeyReturn), platform::X11Result::Ok);
    ExpectAnOrderlyEnd("Yes in the exit confirmation");
  }

  // The close request, as with the title bar's close button; the exit confirmation it opens.
  platform::WindowId AskToClose() {
    platform::WindowId confirmation = platform::kNoWindow;
    EXPECT_EQ(platform::requestWindowClose(display_, window_), platform::X11Result::Ok);
    EXPECT_TRUE(pollUntil(
        [&] {
          confirmation = platform::findTopLevelWindowByTitle(display_, "Exit?");
          return confirmation != platform::kNoWindow;
        },
        10s))
        << "waited 10 s for the exit confirmation";
    if (confirmation == platform::kNoWindow) ADD_FAILURE() << "no exit confirmation";
    return confirmation;
  }

  // Ends Vistrel as the end of the user's session does, while the user has the exit question
  // open (a modal window over the main dialog).
  void EndWithSigterm() {
    ASSERT_NO_FATAL_FAILURE(AskToClose());
    vistrel_.terminate();
    ExpectAnOrderlyEnd("SIGTERM");
  }

  // Vistrel ended by itself, with exit code 0, and the last line of its log is that of the
  // orderly end (written after the settings were saved), with the frame rate the frame thread
  // measured.
  void ExpectAnOrderlyEnd(const char* how) {
    ASSERT_TRUE(vistrel_.waitForFinished(30'000)) << "waited 30 s for Vistrel to end on " << how;
    EXPECT_EQ(vistrel_.exitStatus(), QProcess::NormalExit) << how;
    EXPECT_EQ(vistrel_.exitCode(), 0) << how;
    const std::string log = test::ReadFileBytes(data_.path() / "Morvane" / "Vistrel" / "Log.txt");
    const std::size_t last = log.rfind("On Destroy Called");
    ASSERT_NE(last, std::string::npos) << "the log has no line of the orderly end after " << how;
    const std::size_t rate = log.find("FPS: ", last);
    ASSERT_NE(rate, std::string::npos) << log.substr(last);
    EXPECT_EQ(log.find('\n', rate), log.size() - 1) << "lines after the orderly end:\n"
                                                    << log.substr(last);
    double framesPerSecond = -1.0;
    ASSERT_EQ(std::sscanf(log.c_str() + rate, "FPS: %lf", &framesPerSecond), 1);
    EXPECT_GT(framesPerSecond, 0.0) << log.substr(last);
  }

  void ExpectTheSameAccuracy(const Accuracy& calibrated, const char* after) {
    const auto now = MeasureAccuracy();
    ASSERT_TRUE(now.has_value()) << "the driver gave no accuracy " << after;
    std::printf("%s:\n%s", after, now->report.c_str());
    EXPECT_NEAR(now->atTargetsDeg, calibrated.atTargetsDeg, kSameAccuracyDeg)
        << after << ", at the targets' positions:\n"
        << now->report;
    EXPECT_NEAR(now->betweenTargetsDeg, calibrated.betweenTargetsDeg, kSameAccuracyDeg)
        << after << ", between the targets:\n"
        << now->report;
  }

  test::TempDataFolder data_;
  platform::X11Display display_;
  platform::SyntheticInput input_{display_};
  // Open for the whole test, so the simulated user's gaze outlives each Vistrel.
  std::unique_ptr<eyesim::ControlChannel> channel_ = eyesim::ControlChannel::open();
  QProcess vistrel_;
  platform::WindowId window_ = platform::kNoWindow;
};

TEST_F(CalibrationAfterRestartTest, TheSavedCalibrationGivesTheSameAccuracyAfterExitAndSigterm) {
  const auto file = data_.path() / "Morvane" / "Vistrel" / "Calibration_Ann.cal";
  window_ = StartVistrel(vistrel_, display_);
  ASSERT_NE(window_, platform::kNoWindow) << "Vistrel's main window did not appear";
  {
    QProcess driver;
    driver.start(QString::fromStdString(std::string(BIN_DIR) + "/eyesim-calibration-driver"),
                 {"--seconds", "150"});
    ASSERT_TRUE(driver.waitForStarted(10'000));
    test::FavourTheSimulatedUser(driver);
    ASSERT_EQ(platform::postWindowMessage(display_, window_, {platform::kAppMessageBase + 6, 0, 0}),
              platform::X11Result::Ok);
    EXPECT_TRUE(pollUntil([&] { return std::filesystem::exists(file); }, 120s))
        << "waited 120 s for the calibration to be written";
    driver.kill();
    driver.waitForFinished(5000);
  }
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_GT(std::filesystem::file_size(file), 0u) << "the calibration file is empty";

  const auto calibrated = MeasureAccuracy();
  ASSERT_TRUE(calibrated.has_value()) << "the driver gave no accuracy after the calibration";
  std::printf("after the calibration:\n%s", calibrated->report.c_str());
  EXPECT_LT(calibrated->atTargetsDeg, kAccuracyLimitDeg) << calibrated->report;
  EXPECT_LT(calibrated->betweenTargetsDeg, kAccuracyLimitDeg) << calibrated->report;

  ASSERT_NO_FATAL_FAILURE(ExitWithYes());
  ASSERT_NO_FATAL_FAILURE(StartAndExpectTheCursorToFollow());
  ASSERT_NO_FATAL_FAILURE(ExpectTheSameAccuracy(*calibrated, "after Exit and a new start"));

  ASSERT_NO_FATAL_FAILURE(EndWithSigterm());
  ASSERT_NO_FATAL_FAILURE(StartAndExpectTheCursorToFollow());
  ASSERT_NO_FATAL_FAILURE(ExpectTheSameAccuracy(*calibrated, "after SIGTERM and a new start"));

  EXPECT_TRUE(test::EndVistrel(vistrel_, display_, window_));
}

}  // namespace
}  // namespace vistrel
