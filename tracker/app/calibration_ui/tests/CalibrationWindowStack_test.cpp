// The calibration windows on the window stack, with frames handed over as the frame thread hands
// them: the target screen keeps them and moves no cursor, its error and score dialogs pass them
// to the main dialog's cursor, feedback and click operations, the error dialog freezes the
// screen's latest image and saves it, and the update dialog is clicked by gaze on the real X
// display and moves the device library's calibration too.
#include <SondrelAPI.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CCalError.h"
#include "CCalScoring.h"
#include "CCalUpdate.h"
#include "CImageDraw.h"
#include "CalibrationUI.h"
#include "EventLoopPollUntil.h"
#include "FakeCalibrationEngine.h"
#include "FrameHandOver.h"
#include "ModalDeadline.h"
#include "TiffClass.h"
#include "WindowStack.h"
#include "platform/x11/SyntheticInput.h"
#include "platform/x11/X11Display.h"

namespace vistrel {
namespace {

using test::FakeCalibrationEngine;

using namespace std::chrono_literals;
using platform::testing::processEventsUntil;

// The main dialog's per-frame operations, recorded; with an input, they move the real pointer
// to the gaze point and click there as the main dialog does.
class RecordedFrameActions : public FrameActions {
 public:
  // Without an input, the operations are only recorded.
  explicit RecordedFrameActions(platform::SyntheticInput* input = nullptr) : input_(input) {}
  void MoveCursorToGaze(FrameState& frame) override {
    calls.push_back("move");
    if (input_ != nullptr) input_->moveCursorTo({frame.gaze.x, frame.gaze.y});
  }
  void GiveClickFeedback(const FrameState&) override { calls.push_back("feedback"); }
  void ExecutePendingClick(const FrameState&) override {
    calls.push_back("click");
    if (input_ == nullptr) return;
    // A press and a release make one left click wherever the pointer is now.
    input_->pressButton(platform::MouseButton::Left);
    input_->releaseButton(platform::MouseButton::Left);
  }

  std::vector<std::string> calls;

 private:
  platform::SyntheticInput* input_;
};

// A frame with an image on which the cursor may move and a dwell click is due.
FrameState DwellClickFrame(LPoint gaze) {
  // Every flag is set, so RunFrameActions makes all three calls: move, feedback and click.
  FrameState frame;
  frame.imageReady = true;
  frame.cursorMove = true;
  frame.click = true;
  frame.pendingClick = kFrameDwellClick;
  frame.gaze = gaze;
  return frame;
}

FrameImage PatternImage() {
  // 8 × 6 = 48 pixels with values 0, 5, …, 235. All of them fit in a byte and differ from one
  // another, so a saved copy can be compared exactly.
  FrameImage image;
  image.widthPix = 8;
  image.heightPix = 6;
  for (int i = 0; i < image.widthPix * image.heightPix; ++i) {
    image.pixels.push_back(static_cast<std::uint8_t>(i * 5));
  }
  return image;
}

class CalibrationWindowStackTest : public ::testing::Test {
 protected:
  CalibrationFrameLinks Links() {
    CalibrationFrameLinks links;
    links.stack = &stack_;
    links.actions = &actions_;
    links.display = &display_;
    return links;
  }

  // Hands the frame to the window on top, as the frame thread does, and waits until the window
  // is done with it.
  ::testing::AssertionResult HandOver(const FrameReport& report, const FrameImage& image = {}) {
    // Shared, so that both the stack and this function hold the hand-over until the window frees
    // it. Fails at once when the stack is empty.
    auto handOver = std::make_shared<FrameHandOver>();
    handOver->results = report;
    handOver->image = image;
    handOver->Arm();
    if (!stack_.DeliverFrame(handOver)) {
      return ::testing::AssertionFailure() << "no window of the stack took the frame";
    }
    return processEventsUntil(
        "the window on top done with the frame", [&] { return handOver->IsFree(); }, 10s);
  }
  bool HandOver(const FrameState& frame, const FrameImage& image = {}) {
    FrameReport report;
    report.frame = frame;
    return HandOver(report, image);
  }

  CImageDraw display_;
  WindowStack stack_{display_};
  RecordedFrameActions actions_;
  std::vector<bool> shownHistory_;
};

TEST_F(CalibrationWindowStackTest, TheScreenKeepsItsFramesAndItsDialogsPassThemToTheMainDialog) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // failingAttempts = {1} makes attempt 1 fail, which brings the error dialog up during the run.
  FakeCalibrationEngine engine(3);
  engine.failingAttempts = {1};
  CalibrationUI screen(engine, {}, "Ann");
  screen.SetFrameLinks(Links());
  QObject::connect(&screen, &CalibrationUI::shownChanged,
                   [this](bool shown) { shownHistory_.push_back(shown); });
  CalibrationSetup setup;
  setup.mode = CalibrationStartMode::kSettingsPage;  // the score dialog always comes
  // A short target duration keeps the whole run quick.
  setup.targetDurationMs = 10.0;
  ASSERT_TRUE(screen.SetUp(setup));

  const FrameImage image = PatternImage();
  std::size_t stackOverScreen = 0;
  std::vector<std::string> screenCalls{"none"};
  // A frame as soon as the screen is up, long before its second target fails.
  auto* screenPoll = new QTimer(&screen);
  QObject::connect(screenPoll, &QTimer::timeout, &screen, [&] {
    if (!screen.isVisible()) return;
    screenPoll->stop();
    // Expected to be 1: only the screen is on the stack.
    stackOverScreen = stack_.size();
    HandOver(DwellClickFrame({40, 50}), image);
    // A copy of every call so far, taken right after the hand-over; the screen should have added
    // none.
    screenCalls = actions_.calls;
  });
  screenPoll->start(20);

  std::filesystem::path saved;
  std::vector<std::uint8_t> savedPixels(image.pixels.size());
  std::vector<std::string> errorCalls;
  std::size_t stackOverError = 0;
  int liveFrames = 0;
  bool errorSeen = false;
  auto* errorPoll = new QTimer(&screen);
  QObject::connect(errorPoll, &QTimer::timeout, &screen, [&] {
    // activeModalWidget() is whatever modal window is on top. The cast is null until that is the
    // error dialog.
    auto* dialog = qobject_cast<CCalError*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    errorPoll->stop();
    errorSeen = true;
    // Expected to be 2: the screen with the error dialog over it.
    stackOverError = stack_.size();
    HandOver(DwellClickFrame({60, 70}), image);
    errorCalls = actions_.calls;
    // The number of live frames the dialog has shown, read after the one frame handed to it.
    liveFrames = dialog->liveFramesShown();
    // Returns a path in the temporary folder, so saving opens no file dialog.
    dialog->SetSaveFileChooser([&](QWidget&, bool tiff) {
      return std::filesystem::path(folder.path().toStdString()) /
             (tiff ? "error.tif" : "error.mvi");
    });
    if (dialog->SaveErrorImage()) {
      saved = dialog->savedFile();
      TiffClass tiff;
      // The saved file is read back, to compare its pixels with the frame handed to the screen.
      LoadImageFile(tiff, saved, savedPixels.data(), image.widthPix, image.heightPix);
    }
    // Try Again lets the run go on to the end, where the score dialog comes.
    dialog->findChild<QPushButton*>("IDC_TryAgain")->click();
  });
  errorPoll->start(20);

  std::size_t stackOverScore = 0;
  std::size_t callsBeforeScore = 0;
  std::size_t callsAfterScore = 0;
  auto* scorePoll = new QTimer(&screen);
  QObject::connect(scorePoll, &QTimer::timeout, &screen, [&] {
    auto* dialog = qobject_cast<CCalScoring*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    scorePoll->stop();
    stackOverScore = stack_.size();
    // Only the difference is counted, so calls from the earlier dialogs do not matter.
    callsBeforeScore = actions_.calls.size();
    HandOver(DwellClickFrame({80, 90}));
    callsAfterScore = actions_.calls.size();
    // Done makes the screen end with kCalibrationFinished.
    dialog->findChild<QPushButton*>("IDC_Done")->click();
  });
  scorePoll->start(20);

  // Guards against a modal window that never closes; the limit is 60 seconds.
  const test::ModalDeadline deadline(std::chrono::seconds(60),
                                     "the error dialog, then the score dialog");
  EXPECT_EQ(screen.exec(), kCalibrationFinished);
  EXPECT_EQ(stackOverScreen, 1u);
  EXPECT_TRUE(screenCalls.empty()) << "the target screen moves no cursor and clicks nothing";
  ASSERT_TRUE(errorSeen);
  EXPECT_EQ(stackOverError, 2u);
  EXPECT_EQ(errorCalls, (std::vector<std::string>{"move", "feedback", "click"}));
  EXPECT_EQ(liveFrames, 1);
  ASSERT_FALSE(saved.empty()) << "the frozen error image was saved";
  EXPECT_EQ(savedPixels, image.pixels) << "the image the screen had when the target failed";
  EXPECT_EQ(stackOverScore, 2u);
  EXPECT_EQ(callsAfterScore - callsBeforeScore, 3u) << "the score dialog is clicked by gaze";
  EXPECT_TRUE(stack_.empty()) << "every window took itself off the stack";
  // Shown, behind the error dialog, shown, behind the score dialog, shown, ended.
  EXPECT_EQ(shownHistory_, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(CalibrationWindowStackTest,
       AFrameWithoutAnImageOrWithoutAClickIsPassedOnAsTheMainDialogDoes) {
  // Each case takes one condition away from a full dwell-click frame and lists the calls that are
  // left.
  const struct {
    const char* what;
    FrameState frame;
    std::vector<std::string> calls;
  } cases[] = {
      {"no image",
       [] {
         FrameState f = DwellClickFrame({1, 1});
         // Without an image, no operation runs at all.
         f.imageReady = false;
         return f;
       }(),
       {}},
      {"no cursor move, no click due",
       [] {
         FrameState f = DwellClickFrame({1, 1});
         // No cursor move and no click due leave only the feedback.
         f.cursorMove = false;
         f.pendingClick = kFrameNoClick;
         return f;
       }(),
       {"feedback"}},
      {"a click due but not allowed",
       [] {
         FrameState f = DwellClickFrame({1, 1});
         // A click due but not allowed still moves the cursor and gives feedback, with no click.
         f.click = false;
         return f;
       }(),
       {"move", "feedback"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordedFrameActions actions;
    // Called directly, with no window or stack involved.
    RunFrameActions(actions, c.frame);
    EXPECT_EQ(actions.calls, c.calls);
  }
}

// The device library's calibration, recorded.
class RecordedDevice : public DeviceCalibration {
 public:
  // Only AddBias records anything; SetUp and Save report failure.
  bool SetUp(CalibrationStyle, std::int32_t, std::int32_t, std::vector<LPoint>&) override {
    return false;
  }
  void CalibrateTarget(std::uint32_t, double) override {}
  void Finish(std::uint32_t) override {}
  bool Save(const std::filesystem::path&) override { return false; }
  bool AddBias(std::span<const DeviceEyeBias> given) override {
    biases.insert(biases.end(), given.begin(), given.end());
    return true;
  }
  // A reference to the test's vector, so the records outlive this object, which the dialog owns.
  std::vector<DeviceEyeBias>& biases;
  explicit RecordedDevice(std::vector<DeviceEyeBias>& record) : biases(record) {}
};

TEST_F(CalibrationWindowStackTest, TheUpdateDialogIsClickedByGazeAndMovesTheDeviceCalibrationToo) {
  platform::X11Display x11;
  // Needs a real X display, because the click is made with the real pointer.
  ASSERT_TRUE(x11.isOpen()) << "needs $DISPLAY";
  platform::SyntheticInput input(x11);
  RecordedFrameActions gazeClicks(&input);
  FakeCalibrationEngine engine;
  std::vector<DeviceEyeBias> deviceBiases;
  test::RecordingDeviceFiles deviceFiles;
  const UserCalibrations calibrations("/data", engine, deviceFiles);
  CCalUpdate dialog(engine, calibrations, "Ann");
  CalibrationFrameLinks links = Links();
  links.actions = &gazeClicks;
  dialog.SetFrameLinks(links);
  dialog.SetDeviceCalibration(std::make_unique<RecordedDevice>(deviceBiases));
  dialog.show();
  ASSERT_TRUE(processEventsUntil(
      "the update dialog shown and active",
      [&] { return dialog.isVisible() && dialog.isActiveWindow(); }, 10s));
  // Lets pending events run for up to 200 ms before the stack is checked.
  QApplication::processEvents(QEventLoop::AllEvents, 200);
  EXPECT_EQ(stack_.size(), 1u);
  const QPoint centre = dialog.targetCentre();

  // The user looks 12 right of and 5 below the centre; the device saw the left eye's own gaze
  // 10 right and 4 below, the right eye not at all.
  FrameReport report;
  report.frame = DwellClickFrame({centre.x() + 12, centre.y() + 5});
  report.channels[0].state = kEyeFound;
  report.channels[0].side = kLeftEye;
  report.channels[0].gazeXPix = centre.x() + 10;
  report.channels[0].gazeYPix = centre.y() + 4;
  report.channels[1].state = kEyeLost;
  report.channels[1].side = kRightEye;
  ASSERT_TRUE(HandOver(report));
  ASSERT_TRUE(processEventsUntil(
      "the gaze click's bias at the engine", [&] { return !engine.biases.empty(); }, 2s));

  using Bias = std::pair<std::int32_t, std::int32_t>;
  // The engine's bias is the gaze minus the target centre: (centre + 12, centre + 5) − centre =
  // (12, 5).
  EXPECT_EQ(engine.biases, (std::vector<Bias>{{12, 5}}));
  EXPECT_EQ(engine.written.size(), 1u);
  const double widthPix = Display_GetSizeXPix();
  const double heightPix = Display_GetSizeYPix();
  // Channel 1's eye was lost, so only channel 0's eye gets a bias.
  ASSERT_EQ(deviceBiases.size(), 1u) << "only the eye whose gaze the device gave";
  EXPECT_EQ(deviceBiases[0].eye, 0);
  // The opposite of the device's offset, as a percentage of the display. For example, on a display
  // 1920 wide, −10 × 100 / 1920 ≈ −0.52.
  EXPECT_FLOAT_EQ(deviceBiases[0].xPercent, static_cast<float>(-10 * 100.0 / widthPix));
  EXPECT_FLOAT_EQ(deviceBiases[0].yPercent, static_cast<float>(-4 * 100.0 / heightPix));

  // OK closes the dialog, which takes it off the stack.
  dialog.findChild<QPushButton*>("IDC_MyOk")->click();
  EXPECT_TRUE(stack_.empty());
}

}  // namespace
}  // namespace vistrel
