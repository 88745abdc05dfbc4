// The main dialog's calibration object on the X display, with this test as the tracker (owner
// of its own shared block): the Calibrate button starts Tarnwell from the program's folder and
// returns at once; without Tarnwell the own target screen runs, and a calibration quit in the
// error dialog leaves the user's calibration file and eye control as they were; a calibration
// that the settings page runs for another user never reaches the current user's file; whether a
// calibration saves its targets' images is asked as each one starts.
#include "MainDialogCalibration.h"

#include <SondrelAPI.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "CCalError.h"
#include "CCalScoring.h"
#include "CalibrationUI.h"
#include "EventLoopPollUntil.h"
#include "FakeCalibrationEngine.h"
#include "Log.h"
#include "ModalDeadline.h"
#include "ScreenWatchingUser.h"
#include "TempDataFolder.h"
#include "platform/x11/WindowMessageFilter.h"

namespace vistrel {
namespace {

// The frame thread's part while a test runs: calibration image data every few milliseconds,
// from construction until Stop() or destruction. Without a user no eye is ever seen; with one,
// each eye's vector is a linear function of where the user looks on the screen.
class SimulatedFrames {
 public:
  explicit SimulatedFrames(const test::ScreenWatchingUser* user = nullptr)
      : thread_([this, user] { Run(user); }) {}
  ~SimulatedFrames() { Stop(); }
  SimulatedFrames(const SimulatedFrames&) = delete;
  SimulatedFrames& operator=(const SimulatedFrames&) = delete;

  void Stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Run(const test::ScreenWatchingUser* user) {
    const double w = Display_GetSizeXPix();
    const double h = Display_GetSizeYPix();
    while (running_) {
      CalibrationImageData data{};
      const std::optional<LPoint> target =
          user != nullptr ? user->lookingAt() : std::optional<LPoint>{};
      if (target) {
        const double x = target->x - w / 2;
        const double y = target->y - h / 2;
        data.left = {x / 1000.0, y / 1000.0, true, {}};
        data.right = {x / 1300.0, y / 1300.0, true, {}};
      }
      Calibrate_SendImageData(data);
      std::this_thread::sleep_for(std::chrono::milliseconds(user != nullptr ? 2 : 5));
    }
  }

  std::atomic<bool> running_{true};
  std::thread thread_;
};

// The user's answer to the score dialog the settings page's calibration ends in: Done as soon
// as the dialog shows.
void TakeTheCalibrationWhenTheScoresShow() {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll] {
    auto* dialog = qobject_cast<CCalScoring*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    poll->deleteLater();
    dialog->findChild<QPushButton*>("IDC_Done")->click();
  });
  poll->start(20);
}

// A five-point calibration as the settings page starts it, with short targets.
CalibrationSetup FivePointSettingsPageSetup() {
  CalibrationSetup setup;
  setup.style = CalStyle_FivePoint;
  setup.mode = CalibrationStartMode::kSettingsPage;
  setup.targetDurationMs = 50.0;
  return setup;
}

class MainDialogCalibrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool tracker = CreateNamedMutex();
    ASSERT_TRUE(tracker) << "this test plays the tracker";
    std::filesystem::create_directories(data_.path() / "bin");
    links_.mainDialog = &mainDialog_;
    links_.settings = [this] {
      CalibrateCommandSettings settings;
      settings.startTarnwell = true;
      settings.programFolder = data_.path() / "bin";
      settings.user = "Ann";
      settings.setup.targetDurationMs = 50.0;
      return settings;
    };
    mainDialog_.show();
  }

  test::TempDataFolder data_;
  ExchangeCalibrationEngine engine_;
  test::RecordingDeviceFiles deviceFiles_;
  UserCalibrations calibrations_{data_.path(), engine_, deviceFiles_};
  std::string currentUser_ = "Ann";
  QWidget mainDialog_;
  platform::WindowMessageFilter filter_;
  MainDialogCalibrationLinks links_;
  int accepted_ = 0;
};

// While the Tarnwell started runs, Calibrate starts no second one (a dwell that clicks again
// before its window shows); its end is logged with what it said on its standard error.
TEST_F(MainDialogCalibrationTest, CalibrateStartsTarnwellFromTheProgramFolderAndReturnsAtOnce) {
  const auto program = data_.path() / "bin" / "Tarnwell" / "Tarnwell";
  const auto started = data_.path() / "started";
  std::filesystem::create_directories(program.parent_path());
  {
    std::ofstream script(program);
    script << "#!/bin/sh\necho run >> '" << started.string() << "'\nsleep 1\n"
           << "echo 'Tarnwell: calibration not applied: stopped by the user' >&2\nexit 1\n";
  }
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  ProcessLog().SetFolder(data_.path());
  MainDialogCalibration calibration(filter_, calibrations_, currentUser_, links_);
  QObject::connect(&calibration, &MainDialogCalibration::calibrationAccepted,
                   [this] { ++accepted_; });

  EXPECT_EQ(calibration.Calibrate(), CalibrateOutcome::kTarnwellStarted);
  EXPECT_EQ(calibration.Calibrate(), CalibrateOutcome::kIgnored) << "a second Tarnwell started";
  const auto log = [&] { return test::ReadFileBytes(data_.path() / "Log.txt"); };
  EXPECT_TRUE(platform::testing::processEventsUntil(
      "Tarnwell's end in the log",
      [&] {
        return log().find(") ended: Tarnwell: calibration not applied: stopped by the user") !=
               std::string::npos;
      },
      std::chrono::seconds(10)))
      << log();
  EXPECT_EQ(test::ReadFileBytes(started), "run\n") << "Tarnwell ran once";
  EXPECT_EQ(calibration.Calibrate(), CalibrateOutcome::kTarnwellStarted)
      << "Calibrate starts Tarnwell again once it has ended";
  EXPECT_EQ(accepted_, 0);
  ProcessLog().SetFolder({});
}

TEST_F(MainDialogCalibrationTest, AQuitOwnCalibrationLeavesTheFileAndEyeControlAlone) {
  const auto file = data_.path() / "Calibration_Ann.cal";
  { std::ofstream(file) << "old calibration"; }
  GetEnableEyeControlRef() = 0;
  MainDialogCalibration calibration(filter_, calibrations_, currentUser_, links_);
  QObject::connect(&calibration, &MainDialogCalibration::calibrationAccepted,
                   [this] { ++accepted_; });

  // The frame thread sees no eyes: the first target fails and the error dialog opens.
  SimulatedFrames frames;
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll] {
    auto* dialog = qobject_cast<CCalError*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    poll->deleteLater();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog, &escape);
  });
  poll->start(20);

  const test::ModalDeadline deadline(std::chrono::seconds(60),
                                     "the error dialog of a target without eye data");
  EXPECT_EQ(calibration.Calibrate(), CalibrateOutcome::kNotSaved);
  frames.Stop();
  std::ifstream in(file);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "old calibration");
  EXPECT_EQ(GetEnableEyeControlRef(), 0);
  EXPECT_EQ(accepted_, 0);
}

TEST_F(MainDialogCalibrationTest, ASecondRemoteCalibrateWhileTheScreenIsOpenIsIgnored) {
  MainDialogCalibration calibration(filter_, calibrations_, currentUser_, links_);
  QObject::connect(&calibration, &MainDialogCalibration::calibrationAccepted,
                   [this] { ++accepted_; });
  SimulatedFrames frames;
  CalibrateOutcome second = CalibrateOutcome::kSaved;
  int screens = 0;
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
    auto* screen = qobject_cast<CalibrationUI*>(QApplication::activeModalWidget());
    if (screen == nullptr || !screen->isVisible()) return;
    poll->deleteLater();
    second = calibration.RemoteCalibrate();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<CalibrationUI*>(widget) != nullptr && widget->isVisible()) ++screens;
    }
    screen->reject();  // Escape
  });
  poll->start(20);
  const test::ModalDeadline deadline(std::chrono::seconds(60),
                                     "the calibration screen of the first remote calibrate");
  EXPECT_EQ(calibration.RemoteCalibrate(), CalibrateOutcome::kNotSaved);
  frames.Stop();
  EXPECT_EQ(second, CalibrateOutcome::kIgnored);
  EXPECT_EQ(screens, 1);
  EXPECT_FALSE(calibration.calibrating());
}

TEST_F(MainDialogCalibrationTest, ACalibrationFromTheSettingsPageNeverLandsInTheCurrentUsersFile) {
  MainDialogCalibration calibration(filter_, calibrations_, currentUser_,
                                    links_);  // the current user is Ann
  // The frame thread's part: the simulated user looks at the target on the screen, each eye's
  // vector a linear function of where it looks.
  const test::ScreenWatchingUser user;
  SimulatedFrames frames(&user);
  // The page's calibration always ends in the score dialog; the user takes the calibration.
  TakeTheCalibrationWhenTheScoresShow();
  const CalibrationSetup setup = FivePointSettingsPageSetup();
  const test::ModalDeadline deadline(std::chrono::seconds(60),
                                     "the score dialog at the end of the calibration");
  const int code = calibration.RunSettingsPageCalibration(&mainDialog_, setup, {}, "Bob");
  frames.Stop();
  ASSERT_EQ(code, kCalibrationFinished);
  ASSERT_TRUE(Calibrate_CurrentLeftValid()) << "the new calibration is applied";

  // The server of the ring's calibration messages goes on; the page writes Bob's file itself.
  // A watch that nothing writes Ann's file over ten of the server's polls.
  platform::testing::processEventsFor(10 * CalibrationMessageServer::kPollPeriod);
  EXPECT_FALSE(std::filesystem::exists(data_.path() / "Calibration_Ann.cal"));
}

TEST_F(MainDialogCalibrationTest, EachCalibrationAsksWhetherItsTargetImagesAreSaved) {
  // AC105 as the current user's files give it when each calibration starts: off for the first
  // user, on after a switch to a user who has it.
  bool save = false;
  int images = 0;
  links_.writeTargetImage = [&](const std::string&, const FrameImage&) { ++images; };
  links_.saveTargetImages = [&] { return save; };
  MainDialogCalibration calibration(filter_, calibrations_, currentUser_, links_);
  const test::ScreenWatchingUser user;
  SimulatedFrames frames(&user);
  const CalibrationSetup setup = FivePointSettingsPageSetup();
  const auto calibrate = [&] {
    // The page's calibration ends in the score dialog; the user takes the calibration.
    TakeTheCalibrationWhenTheScoresShow();
    const test::ModalDeadline deadline(std::chrono::seconds(60),
                                       "the score dialog at the end of the calibration");
    return calibration.RunSettingsPageCalibration(&mainDialog_, setup, {}, "Bob");
  };
  const int first = calibrate();
  const int imagesOff = images;
  save = true;
  const int second = calibrate();
  frames.Stop();
  ASSERT_EQ(first, kCalibrationFinished);
  ASSERT_EQ(second, kCalibrationFinished);
  EXPECT_EQ(imagesOff, 0) << "no images while the flag is off";
  EXPECT_EQ(images, 5) << "one image per finished target once the flag is on";
}

}  // namespace
}  // namespace vistrel
