// The full-size image window in the running tracker, on a real display with a real frame thread
// over the frame thread's test stand-ins: while it is open the window stack hands the frames to
// it and not to the window below; it shows the live camera image mirrored and passes each frame
// to the main dialog's cursor, feedback and click operations; Space freezes the image and runs
// the image processor once more over it; WM_APP+3 or WM_APP+5 posted by another program to its
// own X window closes it with 4, and the window below gets its frames and its display switches
// back. Opened on the frozen image, it shows that image.
#include "MainDialogFullSizeImage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CameraImage.h"
#include "EventLoopPollUntil.h"
#include "FrameThread.h"
#include "FrameThreadFakes.h"
#include "FrozenFrame.h"
#include "ImageBuffers.h"
#include "ImageControl.h"
#include "ModalDeadline.h"
#include "ProcessClock.h"
#include "ProgramRun.h"
#include "Sondrel2Binding.h"
#include "TempDataFolder.h"
#include "WindowStack.h"
#include "WindowStackEvents.h"
#include "platform/x11/QtWindowId.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowMessageFilter.h"

namespace vistrel {
namespace {

constexpr std::uint32_t kApp = platform::kAppMessageBase;
constexpr int kImageWidth = 64;
constexpr int kImageHeight = 48;

// The main dialog's per-frame operations, counted.
class RecordingActions : public FrameActions {
 public:
  void MoveCursorToGaze(FrameState&) override { ++moves; }
  void GiveClickFeedback(const FrameState&) override { ++feedback; }
  void ExecutePendingClick(const FrameState&) override { ++clicks; }
  int moves = 0;
  int feedback = 0;
  int clicks = 0;
};

// The frame thread's processor, which also notes the device library's frame record that a
// processing on the user-interface thread (a reprocessing of the frozen image) sees.
class DeviceRecordNotingProcessor : public test::FakeProcessor {
 public:
  explicit DeviceRecordNotingProcessor(Sondrel2Binding& binding) : binding_(binding) {}
  void ProcessFrame() override {
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
      seenTimestampMs = binding_.frame().timestampMs;
      seenPixels = binding_.frame().pixels;
      seenWidthPix = binding_.frame().widthPix;
    }
    FakeProcessor::ProcessFrame();
  }
  double seenTimestampMs = 0.0;
  const std::uint8_t* seenPixels = nullptr;
  std::int32_t seenWidthPix = 0;

 private:
  Sondrel2Binding& binding_;
};

// The window below the full-size window (the main dialog): counts its frames.
class WindowBelow : public QObject {
 public:
  bool event(QEvent* event) override {
    if (FrameEvent::Handle(event, [this](const FrameHandOver&) { ++frames; })) return true;
    return QObject::event(event);
  }
  int frames = 0;
};

using namespace std::chrono_literals;
using platform::testing::processEventsUntil;

// The grey value the window shows at its client point for a 1:1 picture of the image, which
// is mirrored left to right.
int ShownGrey(const FullSizeImageWindow& window, int x, int y) {
  return qGray(window.imageControl()->shownCanvas().pixel(x, y));
}

class MainDialogFullSizeImageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "vistrel_main_full_size_image_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  static void TearDownTestSuite() { application_.reset(); }

  MainDialogFullSizeImageTest() {
    // A different value in every column and row.
    for (int y = 0; y < kImageHeight; ++y) {
      for (int x = 0; x < kImageWidth; ++x) camera_.pixels()[y * kImageWidth + x] = Pixel(x, y);
    }
    OptionExchangeLinks optionLinks;
    optionLinks.records = &records_;
    optionLinks.target = &stack_;
    options_.SetLinks(optionLinks);
    thread_ = std::make_unique<FrameThread>(
        events_, FrameThreadLinks{&camera_, &processor_, &clicks_, &calibration_, &options_,
                                  &stack_, &clock_});
    EXPECT_TRUE(buffers_.Allocate());
    cameraImage_.widthPix = kImageWidth;
    cameraImage_.heightPix = kImageHeight;
    cameraImage_.processing = cameraImage_.display = camera_.pixels().data();
    // The window below draws the image without overlays.
    display_.SetDrawImage(1);
    display_.SetOverlay(0);
    stack_.PushWindow(&below_);
    FullSizeSamplePoint() = {};

    MainDialogFullSizeImageLinks links;
    links.stack = &stack_;
    links.display = &display_;
    links.actions = &actions_;
    links.options = &options_;
    links.frameThread = thread_.get();
    links.processor = &processor_;
    links.cameraImage = &cameraImage_;
    links.binding = &binding_;
    links.imageBuffers = &buffers_;
    links.messages = &filter_;
    links.screenWidthPix = 1024;
    links.screenHeightPix = 768;
    links.dataFolder = data_.path();
    host_ = std::make_unique<MainDialogFullSizeImage>(std::move(links));
  }
  ~MainDialogFullSizeImageTest() override {
    thread_->Shutdown({});
    host_.reset();
  }

  static std::uint8_t Pixel(int x, int y) { return static_cast<std::uint8_t>(x * 3 + y); }

  // Runs `whileOpen` once the window is shown, then opens it (modally) and returns its result.
  // A window still open after 60 s fails the test and is closed, so a failure never hangs it.
  int OpenAndRun(bool live, const std::function<void(FullSizeImageWindow&)>& whileOpen) {
    QTimer::singleShot(0, &timers_, [this, whileOpen] {
      FullSizeImageWindow* window = host_->window();
      if (window == nullptr) return;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
      whileOpen(*window);
    });
    const test::ModalDeadline deadline(std::chrono::seconds(60),
                                       "the full-size image window to close");
    return host_->Open(nullptr, live);
  }

  // Posts the message to the window from another process, as a remote-control program does.
  void PostFromOtherProcess(const QWidget& window, std::uint32_t message) {
    const std::optional<int> exitCode = test::RunProgram(
        POST_WINDOW_MESSAGE_PATH,
        {QString::number(platform::windowIdOf(window)), QString::number(message), "0", "0"});
    EXPECT_EQ(exitCode, 0) << "the message poster did not end within its time";
  }

  static inline std::unique_ptr<QApplication> application_;
  LiveOptions live_ = test::DefaultOptions();
  std::timed_mutex mutex_;
  test::FakeRecords records_;
  OptionExchange options_{live_, mutex_, {}};
  test::FakeCamera camera_{kImageWidth, kImageHeight};
  Sondrel2Binding binding_;  // not loaded; its frame record is set by the tests
  DeviceRecordNotingProcessor processor_{binding_};
  test::ScriptedClicks clicks_;
  test::FakeCalibration calibration_;
  FrameThreadEvents events_;
  CImageDraw display_{1'000'000};
  WindowStack stack_{display_};
  SystemProcessClock clock_;
  std::unique_ptr<FrameThread> thread_;
  CameraImage cameraImage_;
  ImageBuffers buffers_;
  platform::WindowMessageFilter filter_;
  RecordingActions actions_;
  WindowBelow below_;
  test::TempDataFolder data_;
  std::unique_ptr<MainDialogFullSizeImage> host_;
  QObject timers_;  // the test's timers end with it
};

TEST_F(MainDialogFullSizeImageTest, TheOpenWindowTakesTheFramesShowsThemAndPassesThemOn) {
  ASSERT_TRUE(filter_.isActive()) << "needs X11";
  clicks_.dwell = true;  // every frame brings a dwell click
  thread_->Start();
  ASSERT_TRUE(processEventsUntil(
      "a frame at the window below", [&] { return below_.frames > 0; }, 10s));

  const std::uint8_t* const liveImage = cameraImage_.processing;
  const int result = OpenAndRun(true, [&](FullSizeImageWindow& window) {
    const int belowFrames = below_.frames;
    EXPECT_EQ(display_.overlay(), 1) << "the window shows the overlays";
    // A 64 x 48 image fits the screen: shown 1:1, centred.
    EXPECT_EQ(window.geometry(), QRect((1024 - 64) / 2, (768 - 48) / 2, 64, 48));
    ASSERT_TRUE(processEventsUntil(
        "four gaze clicks", [&] { return actions_.clicks > 3; }, 10s));
    EXPECT_GT(actions_.feedback, 3);
    EXPECT_LE(below_.frames, belowFrames + 1) << "at most one frame that was on its way";
    ASSERT_TRUE(processEventsUntil(
        "the live image, mirrored", [&] { return ShownGrey(window, 5, 30) == Pixel(58, 30); },
        10s));

    // Space: the frozen image is the live one, and the processor runs once more over it (with
    // the thread parked), the live image coming back afterwards.
    binding_.frame().timestampMs = 111.0;  // the device's record of the next frames
    const int feedback = actions_.feedback;
    ASSERT_TRUE(processEventsUntil(
        "two more feedback squares", [&] { return actions_.feedback > feedback + 1; }, 10s));
    const int processed = processor_.processed;
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_FALSE(window.live());
    EXPECT_EQ(host_->frozen().image.pixels, camera_.pixels());
    EXPECT_GE(processor_.processed, processed + 1);
    EXPECT_EQ(cameraImage_.processing, liveImage);
    EXPECT_EQ(ShownGrey(window, 5, 30), Pixel(58, 30)) << "the frozen image";

    // Where the device library processes the eyes, a reprocessing (here after the sample box
    // moved) processes the device's record of the frozen moment over the frozen image, and the
    // live record comes back afterwards.
    binding_.frame().timestampMs = 222.0;
    QTest::keyClick(&window, Qt::Key_Right);
    ASSERT_TRUE(host_->frozen().deviceFrame.has_value());
    EXPECT_EQ(host_->frozen().deviceFrame->timestampMs, 111.0);
    EXPECT_EQ(processor_.seenTimestampMs, 111.0);
    EXPECT_EQ(processor_.seenPixels, buffers_.spare());
    EXPECT_EQ(binding_.frame().timestampMs, 222.0);

    PostFromOtherProcess(window, kApp + 3);
  });
  EXPECT_EQ(result, kFullSizeClosedByRemote);
  EXPECT_EQ(host_->window(), nullptr);
  EXPECT_EQ(stack_.size(), 1u);
  EXPECT_EQ(display_.overlay(), 0) << "the window below has its switches back";
  const int belowFrames = below_.frames;
  EXPECT_TRUE(processEventsUntil(
      "the frames to go to the window below again", [&] { return below_.frames > belowFrames + 2; },
      10s));
}

TEST_F(MainDialogFullSizeImageTest, OpenedOnTheFrozenImageItShowsThatImage) {
  ASSERT_TRUE(filter_.isActive()) << "needs X11";
  // The target error dialog's image: half the camera's size, all 77 but one column of 200, a
  // frame the device library downsampled for a display.
  FrozenFrame& frozen = host_->frozen();
  frozen.image.widthPix = 32;
  frozen.image.heightPix = 24;
  frozen.image.pixels.assign(32 * 24, 77);
  for (int y = 0; y < 24; ++y) frozen.image.pixels[y * 32 + 2] = 200;
  frozen.deviceFrame = SondrelFrameData{};
  frozen.deviceFrame->timestampMs = 333.0;
  thread_->Start();

  const int result = OpenAndRun(false, [&](FullSizeImageWindow& window) {
    EXPECT_FALSE(window.live());
    EXPECT_EQ(window.size(), QSize(32, 24));
    // Column 2 of the image is column 29 of the mirrored picture.
    EXPECT_EQ(ShownGrey(window, 29, 20), 200);
    EXPECT_EQ(ShownGrey(window, 20, 20), 77);
    // The device's record of the frozen moment is processed over the image at its own size.
    EXPECT_EQ(processor_.seenTimestampMs, 333.0);
    EXPECT_EQ(processor_.seenPixels, buffers_.spare());
    EXPECT_EQ(processor_.seenWidthPix, 32);
    const int feedback = actions_.feedback;
    ASSERT_TRUE(processEventsUntil(
        "eye control to go on over the frozen view",
        [&] { return actions_.feedback > feedback + 2; }, 10s));
    EXPECT_EQ(ShownGrey(window, 29, 20), 200) << "frames do not replace the frozen image";
    PostFromOtherProcess(window, kApp + 5);
  });
  EXPECT_EQ(result, kFullSizeClosedByRemote);
  EXPECT_EQ(stack_.size(), 1u);
}

}  // namespace
}  // namespace vistrel
