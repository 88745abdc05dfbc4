// The main dialog's calibration object on the X display, with this test as the tracker (owner
// of its own shared block): the Calibrate button starts Tarnwell from the program's folder and
// returns at once; without Tarnwell the own target screen runs, and a calibration quit in the
// error dialog leaves the user's calibration file and eye control as they were.
#include "app/calibration/MainDialogCalibration.h"

#include <SondrelAPI.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "TempDataFolder.h"
#include "app/calibration/CCalError.h"
#include "platform/x11/WindowMessageFilter.h"

namespace vistrel {
namespace {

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
      settings.dataFolder = data_.path();
      settings.user = "Ann";
      settings.setup.targetDurationMs = 50.0;
      return settings;
    };
    links_.calibrationAccepted = [this] { ++accepted_; };
    mainDialog_.show();
  }

  test::TempDataFolder data_;
  QWidget mainDialog_;
  platform::WindowMessageFilter filter_;
  MainDialogCalibrationLinks links_;
  int accepted_ = 0;
};

TEST_F(MainDialogCalibrationTest, CalibrateStartsTarnwellFromTheProgramFolderAndReturnsAtOnce) {
  const auto program = data_.path() / "bin" / "Tarnwell" / "Tarnwell";
  const auto started = data_.path() / "started";
  std::filesystem::create_directories(program.parent_path());
  {
    std::ofstream script(program);
    script << "#!/bin/sh\nsleep 1\ntouch '" << started.string() << "'\n";
  }
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  MainDialogCalibration calibration(filter_, links_);

  EXPECT_EQ(calibration.Calibrate(), CalibrateOutcome::kTarnwellStarted);
  EXPECT_FALSE(std::filesystem::exists(started)) << "the tracker does not wait for it";
  QElapsedTimer timer;
  timer.start();
  while (!std::filesystem::exists(started) && timer.elapsed() < 10000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_TRUE(std::filesystem::exists(started));
  EXPECT_EQ(accepted_, 0);
}

TEST_F(MainDialogCalibrationTest, AQuitOwnCalibrationLeavesTheFileAndEyeControlAlone) {
  const auto file = data_.path() / "Calibration_Ann.cal";
  { std::ofstream(file) << "old calibration"; }
  GetEnableEyeControlRef() = 0;
  MainDialogCalibration calibration(filter_, links_);

  // The frame thread sees no eyes: the first target fails and the error dialog opens.
  std::atomic<bool> framesRunning{true};
  std::thread frames([&] {
    while (framesRunning) {
      Calibrate_SendImageData({});
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll] {
    auto* dialog = qobject_cast<CCalError*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    poll->deleteLater();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog, &escape);
  });
  poll->start(20);

  EXPECT_EQ(calibration.Calibrate(), CalibrateOutcome::kNotSaved);
  framesRunning = false;
  frames.join();
  std::ifstream in(file);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "old calibration");
  EXPECT_EQ(GetEnableEyeControlRef(), 0);
  EXPECT_EQ(accepted_, 0);
}

}  // namespace
}  // namespace vistrel
