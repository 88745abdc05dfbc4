// The main window on a real display with a running frame thread: the live image, the keys,
// parking from user-interface handlers, suspend and resume with a camera that fails, the views
// in the screen corner with the Eye Tools panel and the user-distance bar, the panel's buttons
// pressed and clicked by the eyes, the restart request, the messages of the option pull, and the
// cursor moves and clicks of the window's own per-frame update.
#include "CEyeTrackerDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CExit.h"
#include "CImageDraw.h"
#include "DesktopInput.h"
#include "EventLoopPollUntil.h"
#include "EyeToolIcons.h"
#include "FrameThread.h"
#include "FrameThreadFakes.h"
#include "FrameUpdate.h"
#include "ImageControl.h"
#include "ModalDeadline.h"
#include "MouseInput.h"
#include "PlayPauseButton.h"
#include "ProcessClock.h"
#include "UserDistanceBar.h"
#include "WindowStack.h"
#include "ZoomBox.h"

namespace vistrel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class FakeCameraControl : public CameraControl {
 public:
  std::int32_t DeviceKind() override { return kind; }
  bool Stop() override {
    ++stops;
    return true;
  }
  bool Initialize() override { return ++initializations > failures; }
  bool Connect() override {
    ++connects;
    return true;
  }
  std::int32_t kind = 3;
  int failures = 0;
  std::atomic<int> stops{0};
  int initializations = 0;
  int connects = 0;
};

// The desktop of the window's per-frame update: records cursor moves and button presses instead
// of moving the shared display's pointer under other tests.
class RecordingDesktop : public MouseDesktop {
 public:
  void MoveCursor(LPoint point) override { moves.push_back(point); }
  void SetButton(Button button, bool down) override {
    if (button == Button::Left && down) ++leftPresses;
  }
  bool PostMessage(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {
    return true;
  }
  void WaitMs(int) override {}
  double NowMs() override { return 0.0; }
  std::vector<LPoint> moves;
  int leftPresses = 0;
};

// The program that runs the window, as the tests play it: it counts the settings saves and the
// exit questions, asks the exit question with CExit and runs the settings sheet a test gives
// (none: the sheet's result is 0).
class TestProgram : public MainWindowProgram {
 public:
  explicit TestProgram(const Languages& exitLanguages) : exitLanguages_(exitLanguages) {}
  std::string CurrentUserText() const override { return "Current User: Test"; }
  void SetCurrentUserText(const std::string&) override {}
  void SaveAllSettings(bool) override { ++saves; }
  int RunSettingsSheet(QWidget& parent) override {
    return runSettingsSheet ? runSettingsSheet(parent) : 0;
  }
  int ConfirmExit(QWidget& parent) override {
    ++confirmations;
    return CExit(&parent, exitLanguages_).exec();
  }
  std::function<int(QWidget& parent)> runSettingsSheet;
  int saves = 0;
  int confirmations = 0;

 private:
  const Languages& exitLanguages_;
};

// Whether the button's face shows the picture at the size the button takes (EyeToolIconSizeFor):
// every opaque pixel of the picture is there, near the face's middle.
bool FaceShowsPicture(QWidget& button, std::int32_t image) {
  const int sizePix = EyeToolIconSizeFor(button.width(), button.height());
  const QImage picture =
      DrawEyeToolIcon(image, sizePix).toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage face = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QPoint middle((face.width() - sizePix) / 2, (face.height() - sizePix) / 2);
  constexpr int kSlackPix = 3;  // the style's content rectangle, a pressed face's shift
  for (int dy = -kSlackPix; dy <= kSlackPix; ++dy) {
    for (int dx = -kSlackPix; dx <= kSlackPix; ++dx) {
      const QPoint at = middle + QPoint(dx, dy);
      bool all = true;
      int opaque = 0;
      for (int y = 0; y < sizePix && all; ++y) {
        for (int x = 0; x < sizePix && all; ++x) {
          const QRgb p = picture.pixel(x, y);
          if (qAlpha(p) != 255) continue;
          ++opaque;
          const QPoint f = at + QPoint(x, y);
          all = face.rect().contains(f) && (face.pixel(f) & 0xFFFFFF) == (p & 0xFFFFFF);
        }
      }
      if (all && opaque > 0) return true;
    }
  }
  return false;
}

// The camera is tried again this often after a power resume in these tests.
constexpr int kResumeRetryMs = 20;

QRect ToQRect(const PixRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

// The screen point at the centre of a widget (the panel's own rounding: half the size on).
LPoint CentreOf(const QWidget& widget) {
  const QPoint p = widget.mapToGlobal(QPoint(widget.width() / 2, widget.height() / 2));
  return {p.x(), p.y()};
}

using platform::testing::processEventsUntil;

// Clicks the named button of the modal dialog that opens next.
void AnswerNextModal(const char* button) {
  QTimer::singleShot(50, [button] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
      AnswerNextModal(button);
      return;
    }
    if (auto* b = modal->findChild<QPushButton*>(button)) b->click();
  });
}

// What a test does while the window runs in its modal loop: named steps, each run from that
// loop (a timer) again and again until it returns true, the next one only after the one before
// it has returned to the loop, as a person's actions reach the window.
class StepsInTheLoop {
 public:
  using Step = std::pair<std::string, std::function<bool()>>;
  explicit StepsInTheLoop(std::vector<Step> steps) : steps_(std::move(steps)) {
    timer_.setInterval(kPeriodMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (next_ < steps_.size() && steps_[next_].second()) ++next_;
    });
  }
  void Start() { timer_.start(); }
  void Stop() { timer_.stop(); }
  bool allDone() const { return next_ == steps_.size(); }
  // The step in progress.
  std::string At() const { return allDone() ? "(every step done)" : steps_[next_].first; }

 private:
  static constexpr int kPeriodMs = 20;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  QTimer timer_;
};

// The frame thread's cursor: the moves it makes, read by the test's thread.
class RecordingCursor final : public FrameCursor {
 public:
  void MoveCursor(LPoint p) override {
    std::lock_guard lock(mutex_);
    moves_.push_back(p);
  }
  std::vector<LPoint> moves() const {
    std::lock_guard lock(mutex_);
    return moves_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LPoint> moves_;
};

class CEyeTrackerDlgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "vistrel_main_dialog_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
    icons_ = std::make_unique<EyeToolIcons>();
  }
  static void TearDownTestSuite() {
    icons_.reset();
    application_.reset();
  }

  CEyeTrackerDlgTest() {
    std::string problem;
    languages_.selected.Parse(
        "<Language NAME=\"Vistrel\" VERSION=\"6.01\">"
        "<Section ID=\"Messages\"><String ID=\"LiveImageText\" TEXT=\"Live Image\"/>"
        "<String ID=\"EnableEyeControl\" TEXT=\"Enable Eye Control\"/></Section>"
        "<Section ID=\"IDD_EyeTracker\"><String ID=\"Vistrel\" TEXT=\"Vistrel\"/>"
        "<String ID=\"IDC_Calibrate\" TEXT=\"Calibrate\"/><String ID=\"IDC_Exit\" "
        "TEXT=\"Exit\"/></Section></Language>",
        problem);
    exitLanguages_.selected.Parse(
        "<Language NAME=\"Vistrel\" VERSION=\"6.01\"><Section ID=\"IDD_Exit\">"
        "<String ID=\"IDOK\" TEXT=\"Yes\"/><String ID=\"IDCANCEL\" TEXT=\"No\"/>"
        "</Section></Language>",
        problem);
    // A 64 x 48 camera image with a different value in every column and row.
    for (std::int32_t y = 0; y < 48; ++y) {
      for (std::int32_t x = 0; x < 64; ++x) {
        camera_.pixels()[y * 64 + x] = static_cast<std::uint8_t>(x * 3 + y);
      }
    }
    OptionExchangeLinks optionLinks;
    optionLinks.records = &records_;
    optionLinks.target = &stack_;
    options_.SetLinks(optionLinks);
    thread_ = std::make_unique<FrameThread>(
        events_, FrameThreadLinks{&camera_, &processor_, &clicks_, &calibration_, &options_,
                                  &stack_, &clock_, &frameCursor_});
  }
  ~CEyeTrackerDlgTest() override {
    dialog_.reset();
    thread_.reset();
  }

  // The window shown, as a test that looks at one side of it opens it, with three frames shown.
  CEyeTrackerDlg& Open(std::function<void(MainDialogLinks&)> adjust = {}) {
    Build(std::move(adjust));
    dialog_->show();
    thread_->Start();
    EXPECT_TRUE(processEventsUntil(
        "three frames shown", [&] { return dialog_->framesShown() > 2; }, 20s));
    return *dialog_;
  }

  // Runs the window as the program does, in its own modal loop (RunModal), while the steps run
  // one after the other from that loop; returns the window's end code. The steps end with the
  // window's end; at the deadline the test fails naming the step it was at and the window is
  // ended as another program's end message ends it.
  // `built` sees the window before its loop starts.
  int RunModal(StepsInTheLoop& steps, const std::function<void(CEyeTrackerDlg&)>& built = {},
               std::function<void(MainDialogLinks&)> adjust = {}) {
    Build(std::move(adjust));
    CEyeTrackerDlg& dialog = *dialog_;
    if (built) built(dialog);
    thread_->Start();
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
      ADD_FAILURE() << "the window still ran at the deadline, at the step: " << steps.At();
      dialog.EndProgram();
    });
    deadline.start(60'000);
    steps.Start();
    const int code = dialog.RunModal();
    steps.Stop();
    return code;
  }

  void Build(std::function<void(MainDialogLinks&)> adjust) {
    MainDialogLinks links;
    links.frameThread = thread_.get();
    links.options = &options_;
    links.camera = &cameraControl_;
    links.program = &program_;
    links.eyeControlFlag = &eyeControlFlag_;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    links.screen = ScreenGeometry{screen.width(), screen.height(), 285.0, 215.0};
    links.stack = &stack_;
    links.display = &display_;
    links.icons = icons_.get();
    links.mouse = &mouse_;
    links.languages = &languages_;
    links.exitPauseBeforeMs = 0;
    links.exitPauseAfterMs = 0;
    links.resumeRetryMs = kResumeRetryMs;
    if (adjust) adjust(links);
    dialog_ = std::make_unique<CEyeTrackerDlg>(std::move(links));
    QObject::connect(dialog_.get(), &QDialog::finished, [this](int code) { endCode_ = code; });
  }

  static inline std::unique_ptr<QApplication> application_;
  static inline std::unique_ptr<EyeToolIcons> icons_;
  Languages languages_;
  Languages exitLanguages_;
  LiveOptions live_ = test::DefaultOptions();
  std::timed_mutex mutex_;
  test::FakeRecords records_;
  OptionExchange options_{live_, mutex_, {}};
  test::FakeCamera camera_{64, 48};
  test::FakeProcessor processor_;
  test::ScriptedClicks clicks_;
  test::FakeCalibration calibration_;
  FrameThreadEvents events_;
  CImageDraw display_{1'000'000};
  WindowStack stack_{display_};
  SystemProcessClock clock_;
  RecordingCursor frameCursor_;
  std::unique_ptr<FrameThread> thread_;
  FakeCameraControl cameraControl_;
  RecordingDesktop desktop_;
  MouseInput mouse_{desktop_};
  std::int32_t eyeControlFlag_ = 1;
  TestProgram program_{exitLanguages_};
  int endCode_ = -1;
  std::unique_ptr<CEyeTrackerDlg> dialog_;
};

TEST_F(CEyeTrackerDlgTest, ShowsTheLiveImageMirroredWithNamedAndTranslatedControls) {
  CEyeTrackerDlg& dialog = Open();
  EXPECT_TRUE(stack_.PacesImage()) << "the main window only shows the frames' images";
  EXPECT_EQ(dialog.windowTitle(), "Vistrel");
  EXPECT_EQ(dialog.objectName(), "IDD_EyeTracker");
  auto* calibrate = dialog.findChild<QPushButton*>("IDC_Calibrate");
  ASSERT_NE(calibrate, nullptr);
  EXPECT_EQ(calibrate->text(), "Calibrate");
  ASSERT_NE(dialog.findChild<QPushButton*>("IDC_Setup"), nullptr);
  EXPECT_EQ(dialog.findChild<QPushButton*>("IDC_Setup")->text(), "(eng)");
  EXPECT_EQ(dialog.findChild<QCheckBox*>("IDC_EnableEyeControl")->text(), "Enable Eye Control");
  EXPECT_TRUE(dialog.findChild<QCheckBox*>("IDC_EnableEyeControl")->isChecked());
  EXPECT_EQ(dialog.findChild<QLabel*>("IDC_CurrentUser")->text(), "Current User: Test");
  ASSERT_TRUE(processEventsUntil(
      "the live image's focus in its title",
      [&] {
        return dialog.findChild<QLabel*>("IDC_LiveImage")->text().startsWith("Live Image  focus:");
      },
      20s));

  // Once the window has published how it shows the image, the frame thread hands over the image
  // made at that size: the image control's.
  ASSERT_TRUE(processEventsUntil(
      "the window's way of showing the image published", [&] { return !!stack_.ShownSampling(); },
      20s));
  const auto sampling = stack_.ShownSampling();
  EXPECT_EQ(QRect(sampling->areaXPix, sampling->areaYPix, sampling->areaWidthPix,
                  sampling->areaHeightPix),
            dialog.imageControl()->rect());
  const std::uint64_t shown = dialog.framesShown();
  ASSERT_TRUE(processEventsUntil(
      "three frames shown at their size", [&] { return dialog.framesShown() > shown + 2; }, 20s));

  // The 64 x 48 image fills the image control; the middle of each image pixel's cell shows it,
  // mirrored left to right.
  const QImage& canvas = dialog.imageControl()->shownCanvas();
  const double scaleX = canvas.width() / 64.0;
  const double scaleY = canvas.height() / 48.0;
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{10, 20}}) {
    const int wx = static_cast<int>((63 - x + 0.5) * scaleX);
    const int wy = static_cast<int>((y + 0.5) * scaleY);
    EXPECT_EQ(qGray(canvas.pixel(wx, wy)), x * 3 + y) << x << ", " << y;
  }
}

TEST_F(CEyeTrackerDlgTest, EnterDoesNothingAndEscapeAsksBeforeTheProgramEnds) {
  CEyeTrackerDlg& dialog = Open();
  QTest::keyClick(&dialog, Qt::Key_Return);
  QTest::keyClick(&dialog, Qt::Key_Enter);
  EXPECT_EQ(program_.confirmations, 0);
  EXPECT_TRUE(dialog.isVisible());

  AnswerNextModal("IDCANCEL");
  const test::ModalDeadline cancelDeadline(60s, "the exit confirmation to be cancelled");
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(program_.confirmations, 1);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.shutDown());
  EXPECT_TRUE(thread_->running());

  const int savesBefore = program_.saves;
  AnswerNextModal("IDOK");
  const test::ModalDeadline okDeadline(60s, "the exit confirmation to be confirmed");
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(endCode_, CEyeTrackerDlg::kEndCode);
  EXPECT_TRUE(dialog.shutDown());
  EXPECT_FALSE(thread_->running()) << "no thread is left running at exit";
  EXPECT_EQ(cameraControl_.stops, 1);
  EXPECT_TRUE(stack_.empty());
  EXPECT_EQ(program_.saves, savesBefore + 1);
}

TEST_F(CEyeTrackerDlgTest, ParkingFromAUserInterfaceHandlerReturnsBeforeTheHandOverTimesOut) {
  struct Case {
    const char* name;
    bool fromFrameHandler;
  };
  for (const Case c : {Case{"from a command", false}, Case{"from the frame handler", true}}) {
    Clock::duration parkTook{};
    int parks = 0;
    auto park = [&] {
      if (parks++ > 0) return;
      const auto start = Clock::now();
      thread_->Park();
      parkTook = Clock::now() - start;
      thread_->Resume();
    };
    struct ParkingActions : NoFrameActions {
      std::function<void()> park;
      void MoveCursorToGaze(FrameState&) override { park(); }
    } actions;
    actions.park = park;
    CEyeTrackerDlg& dialog = Open([&](MainDialogLinks& links) {
      if (c.fromFrameHandler) {
        links.frameActions = &actions;
        program_.runSettingsSheet = nullptr;
      } else {
        program_.runSettingsSheet = [&](QWidget&) {
          park();
          return 0;
        };
      }
    });
    if (!c.fromFrameHandler) dialog.findChild<QPushButton*>("IDC_Setup")->click();
    ASSERT_TRUE(processEventsUntil(
        "the frame thread parked", [&] { return parks > 0; }, 20s))
        << c.name;
    EXPECT_LT(parkTook, std::chrono::milliseconds(FrameThread::kHandOverTimeoutMs)) << c.name;
    const std::uint64_t shown = dialog.framesShown();
    EXPECT_TRUE(processEventsUntil(
        "frames to flow again after the resume", [&] { return dialog.framesShown() > shown + 2; },
        20s))
        << c.name;
    dialog.done(CEyeTrackerDlg::kEndCode);
    dialog_.reset();
    thread_ = std::make_unique<FrameThread>(
        events_, FrameThreadLinks{&camera_, &processor_, &clicks_, &calibration_, &options_,
                                  &stack_, &clock_, &frameCursor_});
    events_.Reset(FrameThreadEvents::kStop);
    events_.Reset(FrameThreadEvents::kRelease);
  }
}

TEST_F(CEyeTrackerDlgTest, SuspendAndResumeRetryAFailingCameraWhileTheWindowStaysUsable) {
  struct Case {
    const char* name;
    std::int32_t kind;
    int failures;
    int stopsOnSuspend;
  };
  const Case cases[] = {
      {"camera back at once", 3, 0, 1},
      {"camera fails three times", 7, 3, 1},
      {"test image", 1, 0, 0},
  };
  for (const Case& c : cases) {
    cameraControl_.stops = 0;
    cameraControl_.initializations = 0;
    cameraControl_.connects = 0;
    cameraControl_.kind = c.kind;
    cameraControl_.failures = c.failures;
    CEyeTrackerDlg& dialog = Open();

    dialog.power().OnSuspend();
    EXPECT_EQ(cameraControl_.stops, c.stopsOnSuspend) << c.name;
    const int grabs = camera_.grabs;
    constexpr int kParkedWatchMs = 50;  // how long the parked frame thread is watched for a grab
    QTest::qWait(kParkedWatchMs);
    EXPECT_EQ(camera_.grabs, grabs) << c.name << ": the frame thread is parked";

    dialog.power().OnResume();
    // The window keeps handling its events meanwhile: the view changes at once.
    dialog.findChild<QPushButton*>("IDC_EyeTools")->click();
    EXPECT_EQ(dialog.CurrentView(), View::kTools) << c.name;
    ASSERT_TRUE(processEventsUntil(
        "four more grabs of the camera", [&] { return camera_.grabs > grabs + 3; }, 20s))
        << c.name;
    const bool real = c.kind != 1;
    EXPECT_EQ(cameraControl_.initializations, real ? c.failures + 1 : 0) << c.name;
    EXPECT_EQ(cameraControl_.connects, real ? 1 : 0) << c.name;
    dialog.done(CEyeTrackerDlg::kEndCode);
    dialog_.reset();
    thread_ = std::make_unique<FrameThread>(
        events_, FrameThreadLinks{&camera_, &processor_, &clicks_, &calibration_, &options_,
                                  &stack_, &clock_, &frameCursor_});
    events_.Reset(FrameThreadEvents::kStop);
    events_.Reset(FrameThreadEvents::kRelease);
  }
}

TEST_F(CEyeTrackerDlgTest, TheProgramCanEndWhileTheCameraIsStillMissingAfterAResume) {
  cameraControl_.failures = 1'000'000;
  CEyeTrackerDlg& dialog = Open();
  dialog.power().OnSuspend();
  dialog.power().OnResume();
  ASSERT_TRUE(processEventsUntil(
      "the camera set up again after the resume",
      [&] { return cameraControl_.initializations >= 3; }, 20s));
  AnswerNextModal("IDOK");
  const test::ModalDeadline deadline(60s, "the exit confirmation to be confirmed");
  dialog.findChild<QPushButton*>("IDC_Exit")->click();
  EXPECT_EQ(endCode_, CEyeTrackerDlg::kEndCode);
  EXPECT_FALSE(thread_->running()) << "the parked frame thread ended too";
  EXPECT_FALSE(dialog.power().resumePending());
  const int attempts = cameraControl_.initializations;
  // Five retry times, in which a retry timer left running would have tried again.
  QTest::qWait(5 * kResumeRetryMs);
  EXPECT_EQ(cameraControl_.initializations, attempts) << "no retry after the end";
}

TEST_F(CEyeTrackerDlgTest, EyeToolsMovesTheWindowToItsCornerAndAClickOnTheImageTogglesTheView) {
  CEyeTrackerDlg& dialog = Open();
  dialog.findChild<QPushButton*>("IDC_EyeTools")->click();
  EXPECT_EQ(dialog.CurrentView(), View::kTools);
  EXPECT_EQ(dialog.previousView(), View::kMain);
  EXPECT_EQ(display_.drawImage(), 1);
  EXPECT_EQ(display_.overlay(), 0);

  const EyeToolsLayout& layout = dialog.eyeToolsLayout();
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const ScreenGeometry geometry{screen.width(), screen.height(), 285.0, 215.0};
  EXPECT_EQ(dialog.size(), QSize(layout.toolsWidthPix, layout.toolsHeightPix));
  ASSERT_TRUE(processEventsUntil(
      "the window in its corner",
      [&] {
        return dialog.frameGeometry().bottomRight() ==
               QPoint(screen.width() - geometry.NearestPixX(10.0) - 1,
                      screen.height() - geometry.NearestPixY(10.0) - 1);
      },
      5s))
      << "bottom right corner, 10 mm in; frame " << dialog.frameGeometry().x() << ","
      << dialog.frameGeometry().y() << " " << dialog.frameGeometry().width() << "x"
      << dialog.frameGeometry().height() << " geometry " << dialog.geometry().x() << ","
      << dialog.geometry().y();
  EXPECT_FALSE(dialog.findChild<QPushButton*>("IDC_Exit")->isVisible());

  QTest::mouseClick(dialog.imageControl(), Qt::LeftButton);
  EXPECT_EQ(dialog.CurrentView(), View::kCompact);
  EXPECT_EQ(dialog.size(), QSize(layout.compactWidthPix, layout.compactHeightPix));
  QTest::mouseClick(dialog.imageControl(), Qt::LeftButton);
  EXPECT_EQ(dialog.CurrentView(), View::kTools);
  EXPECT_TRUE(dialog.isVisible()) << "changing views never ends the window";
}

TEST_F(CEyeTrackerDlgTest, TheWindowsLoopRunsOnThroughEveryChangeOfViewUntilTheExit) {
  CEyeTrackerDlg* dialog = nullptr;
  int updates = 0;
  const auto shownIn = [&](View view) {
    return dialog->CurrentView() == view && dialog->isVisible() &&
           dialog->windowHandle() != nullptr && dialog->windowHandle()->isExposed();
  };
  const auto press = [&](QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
  };
  StepsInTheLoop steps({
      {"the main view on the screen", [&] { return shownIn(View::kMain); }},
      {"Eye Tools pressed", [&] { return press(dialog->findChild<QPushButton*>("IDC_EyeTools")); }},
      {"the tools view on the screen", [&] { return shownIn(View::kTools); }},
      {"the image clicked for the compact view", [&] { return press(dialog->imageControl()); }},
      {"the compact view on the screen", [&] { return shownIn(View::kCompact); }},
      {"the image clicked for the tools view", [&] { return press(dialog->imageControl()); }},
      {"the tools view on the screen again", [&] { return shownIn(View::kTools); }},
      {"Calibration Update pressed",
       [&] { return press(dialog->eyeToolsPanel().Button(kCalibrationUpdateButton)); }},
      {"the calibration update asked for", [&] { return updates == 1; }},
      {"Home pressed", [&] { return press(dialog->eyeToolsPanel().Button(kHomeButton)); }},
      {"the main view on the screen again", [&] { return shownIn(View::kMain); }},
      {"Exit pressed and confirmed",
       [&] {
         AnswerNextModal("IDOK");
         // From the loop, not from inside this step: the exit question runs a loop of its own.
         QTimer::singleShot(0, dialog->findChild<QPushButton*>("IDC_Exit"), &QPushButton::click);
         return true;
       }},
      {"the window's end", [] { return false; }},
  });
  const int code = RunModal(steps, [&](CEyeTrackerDlg& built) {
    dialog = &built;
    QObject::connect(&built, &CEyeTrackerDlg::calibrationUpdateRequested, &built,
                     [&] { ++updates; });
  });
  EXPECT_EQ(code, CEyeTrackerDlg::kEndCode);
  EXPECT_EQ(steps.At(), "the window's end") << "the window's loop ended too early";
  EXPECT_EQ(program_.confirmations, 1);
  EXPECT_TRUE(dialog_->shutDown());
  EXPECT_FALSE(thread_->running());
}

TEST_F(CEyeTrackerDlgTest, TheEyesClickEveryControlOfTheMainViewButTheCheckBox) {
  DesktopInput pointer;
  ASSERT_TRUE(pointer.available()) << "needs an X display with XTest";
  live_.clicking.Click_Method = 2;
  struct Case {
    const char* control;
    std::int32_t found;  // what the window's look-up must find there
    bool clicked;
  };
  const Case cases[] = {
      {"IDC_EnableEyeControl", kEnableEyeControlBox, false},
      {"IDC_Image", kImageControl, true},
      {"IDC_Calibrate", kCalibrateButton, true},
      {"IDC_PlayPause", kPlayPauseMain, true},
      {"IDC_EyeTools", kEyeToolsButton, true},
      {"IDC_Exit", kExitButton, true},
      {"IDC_ViewFullSize", kViewFullSizeButton, true},
      {"IDC_Setup", kSetupButton, true},
  };
  struct Seen {
    std::int32_t found = 0;
    int presses = 0;
    LPoint centre{};
    LPoint clickedAt{};
  };
  std::vector<Seen> seen(std::size(cases));
  CEyeTrackerDlg* dialog = nullptr;
  const auto centreOf = [&](const Case& c) {
    return CentreOf(*dialog->findChild<QWidget*>(c.control));
  };
  std::vector<StepsInTheLoop::Step> script = {{"the main view on the screen", [&] {
                                                 return dialog->isVisible() &&
                                                        dialog->windowHandle()->isExposed();
                                               }}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    bool moved = false;
    script.push_back({std::string("the pointer on ") + c.control, [&, moved]() mutable {
                        if (!moved) pointer.MoveCursor(centreOf(c));
                        moved = true;
                        return dialog->CursorPosition() == centreOf(c);
                      }});
    // A frame with a dwell click at the pointer, through the window's whole per-frame update.
    script.push_back({std::string("a dwell on ") + c.control, [&, i] {
                        seen[i].centre = centreOf(c);
                        seen[i].found = dialog->WindowAt(seen[i].centre);
                        const int before = desktop_.leftPresses;
                        FrameState frame;
                        frame.imageReady = true;
                        frame.click = true;
                        frame.pendingClick = kFrameDwellClick;
                        frame.gaze = centreOf(c);
                        dialog->frameUpdate()->OnFrameUpdate(frame);
                        seen[i].presses = desktop_.leftPresses - before;
                        if (!desktop_.moves.empty()) seen[i].clickedAt = desktop_.moves.back();
                        return true;
                      }});
  }
  script.push_back({"the window ended", [&] {
                      dialog->done(CEyeTrackerDlg::kEndCode);
                      return true;
                    }});
  StepsInTheLoop steps(std::move(script));
  const int code = RunModal(steps, [&](CEyeTrackerDlg& built) { dialog = &built; });
  EXPECT_EQ(code, CEyeTrackerDlg::kEndCode);
  ASSERT_TRUE(steps.allDone()) << "stopped at: " << steps.At();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(seen[i].found, c.found) << c.control;
    EXPECT_EQ(seen[i].presses, c.clicked ? 1 : 0) << c.control;
    if (c.clicked) {
      EXPECT_EQ(seen[i].clickedAt, seen[i].centre) << c.control;
    }
  }
}

TEST_F(CEyeTrackerDlgTest, HelpModeShowsTheHelpCursorsOverThePanel) {
  CEyeTrackerDlg* dialog = nullptr;
  struct Seen {
    std::vector<std::string> wrong;
    void Expect(bool holds, const std::string& what) {
      if (!holds) wrong.push_back(what);
    }
  } seen;
  // Every place of the panel with its cursor in help mode (off it: the usual arrow).
  const auto checkCursors = [&](bool helpMode) {
    const auto expect = [&](const QWidget* widget, Qt::CursorShape inHelp,
                            const std::string& what) {
      const Qt::CursorShape wanted = helpMode ? inHelp : Qt::ArrowCursor;
      seen.Expect(widget->cursor().shape() == wanted,
                  what + (helpMode ? " in help mode" : " outside help mode"));
    };
    EyeToolsPanel& panel = dialog->eyeToolsPanel();
    for (const EyeToolButtonSpot& spot : kEyeToolButtonSpots) {
      expect(panel.Button(spot.id), spot.id == kHelpButton ? Qt::ArrowCursor : Qt::WhatsThisCursor,
             spot.helpKey);
    }
    expect(dialog->imageControl(), Qt::WhatsThisCursor, "the live image");
    expect(&dialog->distanceBar(), Qt::WhatsThisCursor, "the distance bar");
    // The help text's own picture.
    expect(panel.helpText(), Qt::BitmapCursor, "the help text");
    return true;
  };
  const auto press = [&](std::int32_t button) {
    QTest::mouseClick(dialog->eyeToolsPanel().Button(button), Qt::LeftButton);
    return true;
  };
  StepsInTheLoop steps({
      {"the main view on the screen", [&] { return dialog->isVisible(); }},
      {"Eye Tools pressed",
       [&] {
         QTest::mouseClick(dialog->findChild<QPushButton*>("IDC_EyeTools"), Qt::LeftButton);
         return true;
       }},
      {"the tools view on the screen",
       [&] { return dialog->CurrentView() == View::kTools && dialog->isVisible(); }},
      {"the cursors before help mode", [&] { return checkCursors(false); }},
      {"Help pressed", [&] { return press(kHelpButton); }},
      {"the cursors in help mode",
       [&] { return dialog->eyeToolsPanel().helpMode() && checkCursors(true); }},
      {"Help pressed again", [&] { return press(kHelpButton); }},
      {"the cursors after help mode",
       [&] { return !dialog->eyeToolsPanel().helpMode() && checkCursors(false); }},
      {"the window ended",
       [&] {
         dialog->done(CEyeTrackerDlg::kEndCode);
         return true;
       }},
  });
  RunModal(steps, [&](CEyeTrackerDlg& built) { dialog = &built; });
  EXPECT_TRUE(steps.allDone()) << "stopped at: " << steps.At();
  EXPECT_EQ(seen.wrong, std::vector<std::string>{});
}

TEST_F(CEyeTrackerDlgTest, AClickInTheMagnifierRunsTheZoomToolAtTheNextFrame) {
  DesktopInput pointer;
  ASSERT_TRUE(pointer.available()) << "needs an X display with XTest";
  live_.clicking.Click_Method = 2;
  CEyeTrackerDlg* dialog = nullptr;
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const LPoint gaze{screen.width() / 2, screen.height() / 2};
  QWidget* magnifier = nullptr;
  StepsInTheLoop steps({
      {"the main view on the screen", [&] { return dialog->isVisible(); }},
      {"Eye Tools pressed",
       [&] {
         QTest::mouseClick(dialog->findChild<QPushButton*>("IDC_EyeTools"), Qt::LeftButton);
         return true;
       }},
      {"the tools view on the screen",
       [&] { return dialog->CurrentView() == View::kTools && dialog->isVisible(); }},
      {"Zoom pressed",
       [&] {
         QTest::mouseClick(dialog->eyeToolsPanel().Button(kZoomButton), Qt::LeftButton);
         return dialog->toolState().zoomToolState == 1;
       }},
      // The eyes click in the middle of the screen: the magnifier opens there.
      {"a dwell click with the Zoom tool armed",
       [&] {
         FrameState frame;
         frame.imageReady = true;
         frame.click = true;
         frame.pendingClick = kFrameDwellClick;
         frame.gaze = gaze;
         dialog->frameUpdate()->ExecutePendingClick(frame);
         magnifier = dialog->findChild<QWidget*>("IDD_Zoom");
         return true;
       }},
      {"the magnifier on the screen",
       [&] {
         return dialog->MagnifierOpen() && magnifier != nullptr &&
                magnifier->windowHandle() != nullptr && magnifier->windowHandle()->isExposed();
       }},
      // A switch that clicks the mouse, in the magnifier.
      {"the pointer in the magnifier",
       [&] {
         const QPoint middle = magnifier->geometry().center();
         pointer.MoveCursor({middle.x(), middle.y()});
         return dialog->CursorPosition() == LPoint{middle.x(), middle.y()};
       }},
      {"a click in the magnifier",
       [&] {
         pointer.SetButton(Button::Left, true);
         pointer.SetButton(Button::Left, false);
         return true;
       }},
      {"the magnifier closed by the next frame", [&] { return !dialog->MagnifierOpen(); }},
      {"the window ended",
       [&] {
         dialog->done(CEyeTrackerDlg::kEndCode);
         return true;
       }},
  });
  RunModal(steps, [&](CEyeTrackerDlg& built) { dialog = &built; });
  EXPECT_TRUE(steps.allDone()) << "stopped at: " << steps.At();
  EXPECT_EQ(dialog_->toolState().zoomToolState, 0) << "the Zoom tool ran its last step";
}

TEST_F(CEyeTrackerDlgTest, ASettingsRestartEndsTheWindowAndAsksForARestart) {
  program_.runSettingsSheet = [](QWidget&) { return CEyeTrackerDlg::kSettingsRestart; };
  CEyeTrackerDlg& dialog = Open();
  dialog.findChild<QPushButton*>("IDC_Setup")->click();
  EXPECT_EQ(endCode_, CEyeTrackerDlg::kEndCode);
  EXPECT_TRUE(dialog.restartRequested());
  EXPECT_FALSE(thread_->running());
}

TEST_F(CEyeTrackerDlgTest, AClientsClickMethodReachesTheToolButtonsThroughTheOptionPull) {
  live_.clicking.Click_Method = 1;
  CEyeTrackerDlg& dialog = Open();
  EyeToolsPanel& panel = dialog.eyeToolsPanel();
  EXPECT_EQ(panel.Button(kBlinkClickButton)->imageIndex, kImageBlinkOn);
  ClickingOptions clicking = live_.clicking;
  clicking.Click_Method = 2;
  records_.ClientSets(clicking);
  ASSERT_TRUE(processEventsUntil(
      "the dwell button marked on",
      [&] { return panel.Button(kDwellClickButton)->imageIndex == kImageDwellOn; }, 20s));
  EXPECT_EQ(panel.Button(kBlinkClickButton)->imageIndex, kImageBlinkOff);
  EXPECT_EQ(options_.Snapshot().clicking.Click_Method, 2);
  EXPECT_TRUE(dialog.initialised());
}

TEST_F(CEyeTrackerDlgTest, AClientsToolbarSizeLaysThePanelOutAgainThroughTheOptionPull) {
  CEyeTrackerDlg& dialog = Open();
  dialog.findChild<QPushButton*>("IDC_EyeTools")->click();
  EyeToolsPanel& panel = dialog.eyeToolsPanel();
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const ScreenGeometry geometry{screen.width(), screen.height(), 285.0, 215.0};
  const QSize before = panel.Button(kZoomButton)->size();
  ToolbarOptions toolbar = live_.toolbar;
  toolbar.Toolbar_ButtonSizeX = 25;
  toolbar.Toolbar_ButtonSizeY = 20;
  records_.ClientSets(toolbar);
  const QSize wanted(geometry.NearestPixX(25.0), geometry.NearestPixY(20.0));
  ASSERT_NE(before, wanted);
  ASSERT_TRUE(processEventsUntil(
      "the zoom button at its new size",
      [&] { return panel.Button(kZoomButton)->size() == wanted; }, 20s));
  const EyeToolsLayout& layout = dialog.eyeToolsLayout();
  // The window manager answers the resize in its own time.
  const QSize toolsSize(layout.toolsWidthPix, layout.toolsHeightPix);
  EXPECT_TRUE(processEventsUntil(
      "the window to follow the new layout", [&] { return dialog.size() == toolsSize; }, 20s))
      << dialog.size().width() << "x" << dialog.size().height();
  EXPECT_EQ(dialog.imageControl()->geometry(), ToQRect(layout.toolsImage));
}

TEST_F(CEyeTrackerDlgTest, PlayPauseAndTheCheckBoxDriveTheSharedEyeControlFlagAndItsPicture) {
  CEyeTrackerDlg* dialog = nullptr;
  QCheckBox* check = nullptr;
  PlayPauseButton* playPause = nullptr;
  // What the button draws: the picture of play (eye control on) or pause (off), not the other.
  const auto shows = [&](std::int32_t image) {
    const std::int32_t other = image == kImagePlay ? kImagePause : kImagePlay;
    return playPause->imageIndex == image && FaceShowsPicture(*playPause, image) &&
           !FaceShowsPicture(*playPause, other);
  };
  std::vector<std::string> wrong;
  const auto expect = [&](const char* what, bool holds) {
    if (!holds) wrong.push_back(what);
    return true;
  };
  StepsInTheLoop steps({
      {"the main view on the screen",
       [&] {
         check = dialog->findChild<QCheckBox*>("IDC_EnableEyeControl");
         playPause = dialog->findChild<PlayPauseButton*>("IDC_PlayPause");
         return dialog->isVisible();
       }},
      {"the play picture at the start",
       [&] {
         return expect("an image button", playPause != nullptr) && playPause != nullptr &&
                expect("the play picture at the start", shows(kImagePlay));
       }},
      {"the check box clicked off",
       [&] {
         check->click();
         expect("the flag off", eyeControlFlag_ == 0);
         expect("eye control off", !dialog->eyeControlOn());
         return expect("the pause picture", shows(kImagePause));
       }},
      {"Play/Pause clicked",
       [&] {
         QTest::mouseClick(playPause, Qt::LeftButton);
         expect("the flag on again", eyeControlFlag_ == 1);
         expect("the box checked", check->isChecked());
         return expect("the play picture", shows(kImagePlay));
       }},
      {"Play/Pause clicked to pause",
       [&] {
         QTest::mouseClick(playPause, Qt::LeftButton);
         expect("eye control paused", !dialog->eyeControlOn());
         return expect("the pause picture after a pause", shows(kImagePause));
       }},
      {"Play/Pause clicked to play",
       [&] {
         QTest::mouseClick(playPause, Qt::LeftButton);
         return expect("the play picture after a play", shows(kImagePlay));
       }},
      // A change made elsewhere reaches the check box with the next frame.
      {"the flag off elsewhere",
       [&] {
         eyeControlFlag_ = 0;
         return true;
       }},
      {"the box unchecked", [&] { return !check->isChecked(); }},
      {"the window ended",
       [&] {
         dialog->done(CEyeTrackerDlg::kEndCode);
         return true;
       }},
  });
  RunModal(steps, [&](CEyeTrackerDlg& built) { dialog = &built; });
  EXPECT_TRUE(steps.allDone()) << "stopped at: " << steps.At();
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

// The frame thread moves the cursor with the window's conditions as the window published them:
// the check box, Play/Pause and a tool that parks the cursor each take effect with the frames
// after them; the window itself moves none.
TEST_F(CEyeTrackerDlgTest, FramesMoveTheCursorToTheGazePointOnlyWhileEyeControlIsOn) {
  processor_.nextGazeXPix = 321;
  processor_.trackingState = 2;
  CEyeTrackerDlg& dialog = Open();
  const auto movesAfterFrames = [&](const char* what) {
    // Two frames for the change to reach the frame thread, then the moves of four more.
    std::uint64_t shown = dialog.framesShown();
    EXPECT_TRUE(processEventsUntil(
        "two more frames shown", [&] { return dialog.framesShown() > shown + 1; }, 20s))
        << what;
    const std::size_t before = frameCursor_.moves().size();
    shown = dialog.framesShown();
    EXPECT_TRUE(processEventsUntil(
        "four more frames shown", [&] { return dialog.framesShown() > shown + 3; }, 20s))
        << what;
    const std::vector<LPoint> moves = frameCursor_.moves();
    return std::vector<LPoint>(moves.begin() + static_cast<std::ptrdiff_t>(before), moves.end());
  };
  ASSERT_TRUE(processEventsUntil(
      "a cursor move", [&] { return !frameCursor_.moves().empty(); }, 20s));
  EXPECT_EQ(frameCursor_.moves().back(), (LPoint{321, 0}));
  EXPECT_TRUE(desktop_.moves.empty()) << "the window moved the cursor itself";
  EXPECT_EQ(desktop_.leftPresses, 0);  // no click was pending

  auto* check = dialog.findChild<QCheckBox*>("IDC_EnableEyeControl");
  check->click();  // off
  EXPECT_EQ(movesAfterFrames("the box unchecked"), std::vector<LPoint>{});
  check->click();  // on
  EXPECT_FALSE(movesAfterFrames("the box checked again").empty());

  dialog.OnPlayPause();  // paused: the gaze is not on Play/Pause
  EXPECT_EQ(movesAfterFrames("paused"), std::vector<LPoint>{});
  dialog.OnPlayPause();
  EXPECT_FALSE(movesAfterFrames("playing again").empty());

  dialog.toolState().parkCursor = 1;
  dialog.toolState().parkPoint = {50, 60};
  for (const LPoint move : movesAfterFrames("parked")) EXPECT_EQ(move, (LPoint{50, 60}));
  dialog.toolState().parkCursor = 0;
  EXPECT_TRUE(desktop_.moves.empty()) << "the window moved the cursor itself";
}

TEST_F(CEyeTrackerDlgTest, AFramesDwellClickPressesTheLeftButton) {
  DesktopInput pointer;
  ASSERT_TRUE(pointer.available()) << "needs an X display with XTest";
  live_.clicking.Click_Method = 2;
  clicks_.dwell = true;
  processor_.nextGazeXPix = 200;
  CEyeTrackerDlg& dialog = Open();
  // The click goes where the cursor is, and one on the tracker's own window (outside its live
  // image) is held back. The recording desktop leaves the display's pointer where the last test
  // put it, so the pointer is put away from the window, as the eyes would have moved it.
  const QSize screen = QGuiApplication::primaryScreen()->size();
  LPoint away{};
  for (const QPoint corner : {QPoint(screen.width() - 10, screen.height() - 10),
                              QPoint(10, screen.height() - 10), QPoint(screen.width() - 10, 10)}) {
    if (!dialog.frameGeometry().contains(corner)) {
      away = {corner.x(), corner.y()};
      break;
    }
  }
  pointer.MoveCursor(away);
  ASSERT_TRUE(processEventsUntil(
      "the pointer away from the window",
      [&] { return dialog.CursorPosition() == away && dialog.WindowAt(away) == kForeignWindow; },
      5s))
      << "the pointer did not reach (" << away.x << ", " << away.y << ") away from the window";
  ASSERT_TRUE(processEventsUntil(
      "a dwell click", [&] { return desktop_.leftPresses > 0; }, 20s));
}

TEST_F(CEyeTrackerDlgTest, TheToolsViewShowsTheSeventeenButtonsBesideTheImageAndTheDistanceBar) {
  CEyeTrackerDlg& dialog = Open();
  dialog.findChild<QPushButton*>("IDC_EyeTools")->click();
  EyeToolsPanel& panel = dialog.eyeToolsPanel();
  const EyeToolsLayout& layout = dialog.eyeToolsLayout();
  ASSERT_TRUE(panel.isVisible());
  for (const EyeToolButtonSpot& spot : kEyeToolButtonSpots) {
    const QWidget* button = panel.Button(spot.id);
    EXPECT_TRUE(button->isVisible()) << spot.helpKey;
    EXPECT_EQ(QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size()),
              ToQRect(layout.Cell(spot.row, spot.column)))
        << spot.helpKey;
  }
  EXPECT_EQ(dialog.imageControl()->geometry(), ToQRect(layout.toolsImage));
  EXPECT_EQ(dialog.distanceBar().geometry(), ToQRect(layout.toolsBar));
  EXPECT_TRUE(dialog.distanceBar().isVisible());
  // The live image lies over the panel, so a click on it still toggles the view.
  EXPECT_EQ(dialog.childAt(dialog.imageControl()->geometry().center()), dialog.imageControl());

  // Help mode: the window grows by the help panel and shrinks again.
  QTest::mouseClick(panel.Button(kHelpButton), Qt::LeftButton);
  EXPECT_TRUE(panel.helpMode());
  EXPECT_EQ(dialog.size(), QSize(layout.toolsWidthPix, layout.toolsHelpHeightPix));
  QTest::mouseClick(panel.Button(kHelpButton), Qt::LeftButton);
  EXPECT_FALSE(panel.helpMode());
  EXPECT_EQ(dialog.size(), QSize(layout.toolsWidthPix, layout.toolsHeightPix));

  // The compact view keeps the image and the bar without the panel.
  QTest::mouseClick(dialog.imageControl(), Qt::LeftButton);
  ASSERT_EQ(dialog.CurrentView(), View::kCompact);
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(dialog.distanceBar().geometry(), ToQRect(layout.compactBar));
  EXPECT_TRUE(dialog.distanceBar().isVisible());
}

TEST_F(CEyeTrackerDlgTest, ThePanelsButtonsRunTheirCommandsOnTheRunningWindow) {
  live_.clicking.Click_Method = 2;
  int sheets = 0;
  std::vector<bool> zoomLockDuringUpdate;
  program_.runSettingsSheet = [&sheets](QWidget&) {
    ++sheets;
    return 0;
  };
  CEyeTrackerDlg& dialog = Open();
  QObject::connect(&dialog, &CEyeTrackerDlg::calibrationUpdateRequested, &dialog,
                   [&] { zoomLockDuringUpdate.push_back(dialog.toolState().zoomLock); });
  dialog.findChild<QPushButton*>("IDC_EyeTools")->click();
  EyeToolsPanel& panel = dialog.eyeToolsPanel();
  const auto press = [&](std::int32_t button) {
    QTest::mouseClick(panel.Button(button), Qt::LeftButton);
  };

  press(kDwellClickButton);
  EXPECT_EQ(options_.Snapshot().clicking.Click_Method, 0) << "dwell switched off and published";
  EXPECT_EQ(panel.Button(kDwellClickButton)->imageIndex, kImageDwellOff);
  press(kBlinkClickButton);
  EXPECT_EQ(options_.Snapshot().clicking.Click_Method, 1);
  EXPECT_EQ(panel.Button(kBlinkClickButton)->imageIndex, kImageBlinkOn);

  press(kZoomLockButton);
  EXPECT_TRUE(dialog.toolState().zoomLock);
  EXPECT_EQ(panel.Button(kZoomLockButton)->imageIndex, kImageZoomLockOn);
  press(kCalibrationUpdateButton);
  EXPECT_EQ(zoomLockDuringUpdate, std::vector<bool>{false}) << "zoom lock off while it runs";
  EXPECT_TRUE(dialog.toolState().zoomLock) << "and back afterwards";

  press(kSettingsButton);
  EXPECT_EQ(sheets, 1);

  press(kLeftDoubleClickButton);
  EXPECT_EQ(dialog.toolState().leftDoubleClickArmed, 1);
  EXPECT_EQ(dialog.toolState().toolArmedByCommand, 1);
  EXPECT_EQ(dialog.toolState().parkPoint, CentreOf(*panel.Button(kLeftDoubleClickButton)));
  EXPECT_EQ(desktop_.moves.back(), CentreOf(*panel.Button(kLeftDoubleClickButton)))
      << "the press moves the cursor to the button";

  press(kPlayPauseTools);
  EXPECT_FALSE(dialog.eyeControlOn());
  EXPECT_EQ(panel.Button(kPlayPauseTools)->imageIndex, kImagePause);
  press(kPlayPauseTools);
  EXPECT_TRUE(dialog.eyeControlOn());

  const QSize screen = QGuiApplication::primaryScreen()->size();
  press(kMoveUpDownButton);
  EXPECT_EQ(dialog.corner(), 1);
  EXPECT_LT(dialog.geometry().top(), screen.height() / 2) << "top right corner";
  press(kMoveLeftRightButton);
  EXPECT_EQ(dialog.corner(), 2);
  EXPECT_LT(dialog.geometry().left(), screen.width() / 2) << "top left corner";

  press(kHomeButton);
  EXPECT_EQ(dialog.CurrentView(), View::kMain);
  EXPECT_EQ(dialog.previousView(), View::kTools);
  EXPECT_FALSE(panel.isVisible());
}

TEST_F(CEyeTrackerDlgTest, AnArmedToolPressedAgainClicksWhereTheLatestFrameSawTheGaze) {
  // Frames put the gaze at (321, 0), away from the panel; with the eyes not found they never
  // move the cursor themselves, so every move below is the tool's.
  processor_.nextGazeXPix = 321;
  CEyeTrackerDlg& dialog = Open();
  dialog.findChild<QPushButton*>("IDC_EyeTools")->click();
  EyeToolsPanel& panel = dialog.eyeToolsPanel();
  QTest::mouseClick(panel.Button(kLeftDoubleClickButton), Qt::LeftButton);
  ASSERT_EQ(dialog.toolState().leftDoubleClickArmed, 1);
  const std::uint64_t shown = dialog.framesShown();
  ASSERT_TRUE(processEventsUntil(
      "a frame after the tool was armed", [&] { return dialog.framesShown() > shown; }, 20s));

  // Pressed again, as by a switch that clicks the mouse: the double click goes to the gaze.
  QTest::mouseClick(panel.Button(kLeftDoubleClickButton), Qt::LeftButton);
  EXPECT_EQ(desktop_.moves.back(), (LPoint{321, 0}));
  EXPECT_GT(desktop_.leftPresses, 0);
  EXPECT_EQ(dialog.toolState().leftDoubleClickArmed, 0) << "the tool is one-shot";
}

TEST_F(CEyeTrackerDlgTest, AClickOfTheEyesOnAPanelButtonActsOnThePanel) {
  DesktopInput pointer;
  ASSERT_TRUE(pointer.available()) << "needs an X display with XTest";
  live_.clicking.Click_Method = 2;
  CEyeTrackerDlg& dialog = Open();
  dialog.findChild<QPushButton*>("IDC_EyeTools")->click();
  EyeToolsPanel& panel = dialog.eyeToolsPanel();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // The pointer away from the panel, as when the eyes move it: the click is meant for the
  // window under the gaze.
  pointer.MoveCursor({0, 0});
  // The window has reached its corner (the bottom right, within its margins) once its frame is
  // there and its buttons are found where it shows them: until the window manager has moved it,
  // the buttons are found in the middle of the screen, and a look there would miss them later.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  ASSERT_TRUE(processEventsUntil(
      "the panel's buttons found in its corner",
      [&] {
        const QRect frame = dialog.frameGeometry();
        return dialog.CursorPosition() == LPoint{0, 0} && frame.right() > screen.right() - 100 &&
               frame.bottom() > screen.bottom() - 100 &&
               dialog.WindowAt(CentreOf(*panel.Button(kMoveLeftRightButton))) ==
                   kMoveLeftRightButton;
      },
      5s));

  // A dwell click at the button's centre; returns what the window's look-ups found just before
  // it (the control under the gaze and under the pointer, the window's place), for a failure to
  // name.
  const auto dwellAt = [&](std::int32_t button) {
    FrameState frame;
    frame.imageReady = true;
    frame.click = true;
    frame.pendingClick = kFrameDwellClick;
    frame.gaze = CentreOf(*panel.Button(button));
    const LPoint cursor = dialog.CursorPosition();
    const auto place = [](const QRect& r) {
      return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ") " +
             std::to_string(r.width()) + " x " + std::to_string(r.height());
    };
    std::ostringstream seen;
    seen << "a click on button " << button << " at (" << frame.gaze.x << ", " << frame.gaze.y
         << ") found control " << dialog.WindowAt(frame.gaze) << " there and "
         << dialog.WindowAt(cursor) << " under the pointer at (" << cursor.x << ", " << cursor.y
         << "); the window's frame at " << place(dialog.frameGeometry()) << ", its client area at "
         << place(dialog.geometry());
    dialog.frameUpdate()->ExecutePendingClick(frame);
    return seen.str();
  };
  std::string seen = dwellAt(kLeftDoubleClickButton);
  EXPECT_EQ(dialog.toolState().leftDoubleClickArmed, 1) << seen;
  EXPECT_EQ(dialog.toolState().toolArmed, 1);
  EXPECT_EQ(panel.Button(kLeftDoubleClickButton)->imageIndex, kImageLeftDoubleClickArmed);
  seen = dwellAt(kLeftDoubleClickButton);
  EXPECT_EQ(dialog.toolState().leftDoubleClickArmed, 0) << "a second click disarms it; " << seen;
  EXPECT_EQ(panel.Button(kLeftDoubleClickButton)->imageIndex, kImageLeftDoubleClickIdle);

  seen = dwellAt(kZoomButton);
  EXPECT_EQ(dialog.toolState().zoomToolState, 1) << seen;
  EXPECT_EQ(panel.Button(kZoomButton)->imageIndex, kImageZoomArmed);
  EXPECT_TRUE(dialog.zoomBox(0)->isVisible());
  seen = dwellAt(kZoomButton);
  EXPECT_EQ(dialog.toolState().zoomToolState, 0) << seen;
  EXPECT_FALSE(dialog.zoomBox(0)->isVisible());

  seen = dwellAt(kDwellClickButton);
  EXPECT_EQ(options_.Snapshot().clicking.Click_Method, 0) << seen;
  EXPECT_EQ(panel.Button(kDwellClickButton)->imageIndex, kImageDwellOff);
  EXPECT_EQ(desktop_.leftPresses, 0) << "no click reached the desktop";
}

}  // namespace
}  // namespace vistrel
