// The calibration windows on the X display with a scripted engine: the target screen runs its
// targets and ends through the error and score dialogs as the user closes them, and the update
// dialog turns real pointer clicks near its target into biases and file writes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "CCalError.h"
#include "CCalScoring.h"
#include "CCalUpdate.h"
#include "CalibrationScreenState.h"
#include "CalibrationUI.h"
#include "EventLoopPollUntil.h"
#include "FakeCalibrationEngine.h"
#include "ModalDeadline.h"
#include "platform/x11/SyntheticInput.h"
#include "platform/x11/X11Display.h"

namespace vistrel {
namespace {

using test::FakeCalibrationEngine;

// How long a calibration window may stay open before the test gives up on it.
constexpr std::chrono::seconds kModalLimit{60};

using namespace std::chrono_literals;
using platform::testing::processEventsFor;
using platform::testing::processEventsUntil;

// Answers the next modal dialog of type T that opens over the screen: `answer` is called with
// it once it is shown.
template <typename T>
void AnswerNextDialog(std::function<void(T*)> answer, bool* seen) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, seen] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    *seen = true;
    answer(dialog);
  });
  poll->start(20);
}

void PressKey(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

CalibrationSetup QuickSetup(CalibrationStartMode mode) {
  CalibrationSetup setup;
  setup.mode = mode;
  setup.targetDurationMs = 10.0;
  return setup;
}

TEST(CalibrationWindowsTest, EscapeInTheErrorDialogQuitsAndClearsTheRecordingFlag) {
  FakeCalibrationEngine engine(3);
  engine.failingAttempts = {1};
  {
    CalibrationUI screen(engine, {}, "Ann");
    ASSERT_TRUE(screen.SetUp(QuickSetup(CalibrationStartMode::kCalibrateButton)));
    EXPECT_TRUE(CurrentCalibrationRecording().recording);
    bool seen = false;
    bool recordingWhileOpen = true;
    AnswerNextDialog<CCalError>(
        [&](CCalError* dialog) {
          recordingWhileOpen = CurrentCalibrationRecording().recording;
          PressKey(dialog, Qt::Key_Escape);
        },
        &seen);
    const test::ModalDeadline deadline(kModalLimit, "the error dialog of the failed target");
    EXPECT_EQ(screen.exec(), kCalibrationQuit);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(recordingWhileOpen);
    EXPECT_FALSE(engine.finished);
    ASSERT_EQ(engine.sampled.size(), 2u);
  }
  EXPECT_FALSE(CurrentCalibrationRecording().recording);
  EXPECT_FALSE(engine.initialized) << "the screen uninitialises the engine when it goes";
}

TEST(CalibrationWindowsTest, APoorScoreAsksTheScoreDialogAndDoneFinishesTheCalibration) {
  FakeCalibrationEngine engine(3);
  engine.scores = {{25.0, 4.0}};
  CalibrationUI screen(engine, {12.0, 8.0, true, true}, "Ann");
  std::vector<std::string> images;
  screen.SetTargetImageWriter(
      true, [&](const std::string& name, const FrameImage&) { images.push_back(name); });
  ASSERT_TRUE(screen.SetUp(QuickSetup(CalibrationStartMode::kCalibrateButton)));
  bool seen = false;
  QString previousText;
  AnswerNextDialog<CCalScoring>(
      [&](CCalScoring* dialog) {
        previousText = dialog->findChild<QLabel*>("IDC_PreviousScore")->text();
        dialog->findChild<QPushButton*>("IDC_Done")->click();
      },
      &seen);
  const test::ModalDeadline deadline(kModalLimit, "the score dialog of the poor calibration");
  EXPECT_EQ(screen.exec(), kCalibrationFinished);
  EXPECT_TRUE(seen);
  EXPECT_EQ(previousText, "L: 12.0,    R: 8.0");
  EXPECT_EQ(screen.run().redoCount(), CalibrationRun::kAutomaticRedoLimit);
  EXPECT_TRUE(engine.finished);
  // One image per sampled target, one time stamp, numbered from 000.
  ASSERT_EQ(images.size(), engine.sampled.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    EXPECT_EQ(images[i].substr(0, 3), "09_") << images[i];
    EXPECT_EQ(images[i].substr(3, 12), images[0].substr(3, 12)) << images[i];
    EXPECT_EQ(images[i].substr(15), "_00" + std::to_string(i) + ".tif") << images[i];
  }
}

TEST(CalibrationWindowsTest, EscapeOnTheTargetScreenCancels) {
  FakeCalibrationEngine engine(3);
  CalibrationUI screen(engine, {}, "Ann");
  ASSERT_TRUE(screen.SetUp(QuickSetup(CalibrationStartMode::kCalibrateButton)));
  QTimer::singleShot(300, &screen, [&] { PressKey(&screen, Qt::Key_Escape); });
  const test::ModalDeadline deadline(kModalLimit, "the target screen to end on Escape");
  EXPECT_EQ(screen.exec(), kCalibrationCancelled);
  EXPECT_FALSE(engine.finished);
}

TEST(CalibrationWindowsTest, PointerClicksAnywhereInTheRunningUpdateDialogBecomeBiases) {
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  platform::SyntheticInput input(display);
  FakeCalibrationEngine engine;
  test::RecordingDeviceFiles deviceFiles;
  const UserCalibrations calibrations("/data", engine, deviceFiles);
  CCalUpdate dialog(engine, calibrations, "Ann");
  // The window manager may still place the dialog after it became active: each click aims at
  // the target where the dialog is once its place has held for 100 ms.
  auto settledCentre = [&] {
    QPoint centre = dialog.targetCentre();
    for (int i = 0; i < 30; ++i) {
      processEventsFor(100ms);
      const QPoint now = dialog.targetCentre();
      if (now == centre) break;
      centre = now;
    }
    return centre;
  };
  // Offsets from the target centre: on the target, and beside it (200 pixels are 45 mm on a
  // 1280-pixel screen 285 mm wide, beyond the target's 30 mm) in the client area.
  const std::pair<int, int> offsets[] = {{12, 5}, {-3, -2}, {200, 0}, {-210, 8}};
  std::vector<std::pair<int, int>> missed;
  bool shown = false;
  // Run as the Eye Tools run it: modally, clicked from the user's side while its loop runs.
  QTimer::singleShot(0, &dialog, [&] {
    shown = processEventsUntil(
        "the update dialog shown and active",
        [&] { return dialog.isVisible() && dialog.isActiveWindow(); }, 20s);
    for (const auto& [dx, dy] : offsets) {
      if (!shown) break;
      const std::size_t before = engine.biases.size();
      const QPoint centre = settledCentre();
      input.moveCursorTo({centre.x() + dx, centre.y() + dy});
      input.pressButton(platform::MouseButton::Left);
      input.releaseButton(platform::MouseButton::Left);
      if (!processEventsUntil([&] { return engine.biases.size() > before; }, 5s)) {
        missed.emplace_back(dx, dy);
      }
    }
    dialog.findChild<QPushButton*>("IDC_MyOk")->click();
  });
  const test::ModalDeadline deadline(kModalLimit, "the update dialog's OK");
  EXPECT_EQ(dialog.exec(), 0);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(missed.empty()) << "no bias from the click at offset " << missed.front().first
                              << ", " << missed.front().second;

  using Bias = std::pair<std::int32_t, std::int32_t>;
  EXPECT_EQ(engine.biases, (std::vector<Bias>{{12, 5}, {-3, -2}, {200, 0}, {-210, 8}}));
  EXPECT_EQ(engine.written.size(), 4u);
}

// A bias click whose file cannot be written is in use all the same (the bias moved), and the
// person is told over the dialog, naming the file; a second click while the notice shows opens no
// second one.
TEST(CalibrationWindowsTest, ABiasClickItsFileCannotTakeIsInUseAndToldOverTheDialogOnce) {
  FakeCalibrationEngine engine;
  engine.writeSucceeds = false;
  test::RecordingDeviceFiles deviceFiles;
  const UserCalibrations calibrations("/data", engine, deviceFiles);
  CCalUpdate dialog(engine, calibrations, "Ann");
  bool shown = false;
  int notices = 0;
  bool noticeVisible = false;
  QString noticeText;
  QTimer::singleShot(0, &dialog, [&] {
    shown = processEventsUntil(
        "the update dialog shown", [&] { return dialog.isVisible(); }, 20s);
    for (int click = 0; click < 2 && shown; ++click) {
      QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.rect().center() + QPoint(12, 5));
      processEventsFor(100ms);
    }
    const QList<QMessageBox*> boxes = dialog.findChildren<QMessageBox*>("CalibrationNotSaved");
    notices = static_cast<int>(boxes.size());
    if (!boxes.isEmpty()) {
      noticeVisible = boxes.front()->isVisible();
      noticeText = boxes.front()->text();
      boxes.front()->close();
    }
    dialog.findChild<QPushButton*>("IDC_MyOk")->click();
  });
  const test::ModalDeadline deadline(kModalLimit, "the update dialog's OK");
  EXPECT_EQ(dialog.exec(), 0);
  ASSERT_TRUE(shown);
  EXPECT_EQ(engine.biases.size(), 2u) << "each click moves the calibration in use";
  EXPECT_EQ(notices, 1);
  EXPECT_TRUE(noticeVisible);
  EXPECT_TRUE(noticeText.contains("could not be saved in\n/data/Calibration_Ann.cal"))
      << noticeText.toStdString();
}

}  // namespace
}  // namespace vistrel

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
