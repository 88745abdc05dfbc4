// The tracker's main road for real: Vistrel runs its own image processing on the simulated
// camera; this test calibrates it as any client program would, through the request box, while it
// makes the simulated user look at each target through eyesim's control channel (no window, no
// calibration screen); then the user looks at a small window of this test for longer than the
// user's dwell time. The real X cursor must land where the user really looks, and the window
// must receive one real button press and release from the dwell. Vistrel and this test share the
// test's own shared block and data folder (the prefix comes from the process id, see
// OwnExchangeBlock.cpp).
#include <SondrelAPI.h>
#include <SondrelAPI/CalibrationRequests.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EventLoopPollUntil.h"
#include "ProgramRun.h"
#include "TempDataFolder.h"
#include "eyesim/CameraCatalog.h"
#include "eyesim/ControlChannel.h"
#include "eyesim/Rig.h"
#include "eyesim/Screen.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace vistrel {
namespace {

// The furthest the X cursor may lie from where the simulated user looks when the dwell clicks,
// in degrees of visual angle from the user's eyes (the simulated camera reaches about 0.5).
constexpr double kCursorLimitDeg = 1.5;
// The user's dwell settings: dwell clicking, one second in a box of 18 mm. Nine calibration
// targets keep the test short.
constexpr const char* kUserSettings =
    "[Click_Method] 2\n"
    "[Dwell_Time] 10\n"
    "[Dwell_BoxSize] 18\n"
    "[Click_AudibleFeedback] 1\n"
    "[Calibration_Style] 1\n";
constexpr std::chrono::milliseconds kDwell{1000};
// The eyes need this long to reach a new target and settle on it.
constexpr std::chrono::milliseconds kSettle{400};

using platform::testing::processEventsFor;
using platform::testing::processEventsUntil;

// The window the user clicks with the eyes: it stays above the others, takes no focus from
// Vistrel and records the buttons it receives, in screen pixels.
class DwellTarget : public QWidget {
 public:
  explicit DwellTarget(QRect geometry) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setGeometry(geometry);
  }
  void mousePressEvent(QMouseEvent* e) override {
    presses.push_back(e->globalPosition().toPoint());
  }
  void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(30, 90, 200)); }

  std::vector<QPoint> presses;
  int releases = 0;
};

// Vistrel, started on the simulated camera in the test's data folder and ended in order (the
// remote end message) when the test is over, whatever happened.
class RunningVistrel {
 public:
  RunningVistrel() {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QString::fromStdString(std::string(BIN_DIR) + "/Vistrel"), {});
  }
  ~RunningVistrel() {
    if (window_ != platform::kNoWindow) {
      platform::postWindowMessage(display_, window_, {platform::kAppMessageBase + 9, 0, 0});
    }
    if (!process_.waitForFinished(20000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  RunningVistrel(const RunningVistrel&) = delete;
  RunningVistrel& operator=(const RunningVistrel&) = delete;

  // Waits for the main window; false when it did not appear.
  bool WaitForWindow() {
    if (!display_.isOpen() || !process_.waitForStarted(10000)) return false;
    return processEventsUntil(
               [this] {
                 window_ = platform::findTopLevelWindowByTitle(display_, "Vistrel");
                 return window_ != platform::kNoWindow || process_.state() == QProcess::NotRunning;
               },
               std::chrono::seconds(30)) &&
           window_ != platform::kNoWindow;
  }
  bool Running() const { return process_.state() == QProcess::Running; }
  bool EndedInOrder() {
    platform::postWindowMessage(display_, window_, {platform::kAppMessageBase + 9, 0, 0});
    window_ = platform::kNoWindow;
    return process_.waitForFinished(20000) && process_.exitStatus() == QProcess::NormalExit;
  }

 private:
  platform::X11Display display_;
  platform::WindowId window_ = platform::kNoWindow;
  QProcess process_;
};

// Calibrates the running tracker through the request box as a client program does, the
// simulated user looking at each target; the first failing step and its answer, or "".
std::string CalibrateThroughTheRequestBox(eyesim::ControlChannel& user) {
  std::int32_t result = InitializeCalibrationEx(0);
  if (result != CalEx_Ok) return "InitializeCalibrationEx answered " + std::to_string(result);
  // A calibration has far fewer targets and redos; one that never runs out of them fails.
  constexpr int kMostTargets = 40;
  for (int step = 0;; ++step) {
    if (step == kMostTargets) return "more than 40 targets to calibrate";
    std::int32_t x = 0, y = 0, index = 0;
    result = GetNewTargetPositionEx(&x, &y, &index);
    if (result == CalEx_NoTargetsRemaining) break;
    if (result != CalEx_Ok) return "GetNewTargetPositionEx answered " + std::to_string(result);
    user.lookAt(x, y);
    processEventsFor(kSettle);
    result = CalibrateEx(index);
    if (result != CalEx_Ok) {
      return "CalibrateEx(" + std::to_string(index) + ") answered " + std::to_string(result);
    }
  }
  double leftMm = 0.0, rightMm = 0.0;
  result = GetScoreEx(&leftMm, &rightMm);
  if (result != CalEx_Ok) return "GetScoreEx answered " + std::to_string(result);
  std::printf("calibration score: left %.1f mm, right %.1f mm\n", leftMm, rightMm);
  result = ApplyCalibrationEx();
  if (result != CalEx_Ok) return "ApplyCalibrationEx answered " + std::to_string(result);
  return "";
}

// The angle at the simulated user's eyes between two screen points, in degrees.
double AngleDeg(QPointF a, QPointF b) {
  const auto cameras = eyesim::camerasFromEnvironment();
  if (!cameras.ok() || cameras.cameras.empty()) return 1e9;
  const eyesim::Rig rig =
      eyesim::makeRig(cameras.cameras.front().model, eyesim::detectScreen(), 400.0);
  const eyesim::Vec3 u = rig.screenPointMm(a.x(), a.y()) - rig.eyesMidMm;
  const eyesim::Vec3 v = rig.screenPointMm(b.x(), b.y()) - rig.eyesMidMm;
  const double cosine = dot(u, v) / (std::sqrt(dot(u, u)) * std::sqrt(dot(v, v)));
  return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / M_PI;
}

TEST(DwellClickEndToEndTest, TheSimulatedUserClicksAWindowByLookingAtIt) {
  test::TempDataFolder data;
  setenv("SONDREL2_SIM_DEVICES", "0", 1);  // the tracker's own image processing
  ASSERT_EQ(test::RunProgram(QString::fromStdString(std::string(BIN_DIR) + "/vistrel-prepare-data"),
                             {"--user", "Ann", "--camera", "Dragonfly2 DR2-13S2M", "--lens-mm",
                              "16", "--distance-cm", "55", "--eye-control", "1"}),
            0)
      << "vistrel-prepare-data did not end well";
  std::ofstream(data.path() / "Morvane" / "Vistrel" / "Settings_Ann.txt") << kUserSettings;

  auto user = eyesim::ControlChannel::open();
  ASSERT_NE(user, nullptr);
  // The user looks at the screen's centre until told otherwise, so no glance of the scenario
  // dwells anywhere while the tracker starts.
  user->lookAt(640, 512);

  RunningVistrel vistrel;
  ASSERT_TRUE(vistrel.WaitForWindow()) << "Vistrel's main window did not appear";
  const std::string failure = CalibrateThroughTheRequestBox(*user);
  ASSERT_EQ(failure, "");
  ASSERT_TRUE(Calibrate_CurrentLeftValid() || Calibrate_CurrentRightValid());

  // A window in the screen's lower right quarter, away from Vistrel's own window.
  const QRect area(900, 700, 160, 160);
  DwellTarget target(area);
  target.show();
  ASSERT_TRUE(processEventsUntil(
      "the target window exposed",
      [&] { return target.windowHandle() != nullptr && target.windowHandle()->isExposed(); },
      std::chrono::seconds(5)));

  const QPointF look = QRectF(area).center();
  user->lookAt(look.x(), look.y());
  // The dwell needs the restart wait after the calibration, then the dwell time in the box.
  EXPECT_TRUE(processEventsUntil(
      "a dwell click in the target window", [&] { return target.releases > 0; },
      4 * kDwell + std::chrono::seconds(8)))
      << "no click arrived; the cursor is at " << QCursor::pos().x() << "," << QCursor::pos().y();
  ASSERT_FALSE(target.presses.empty());
  const QPoint at = target.presses.front();
  const double errorDeg = AngleDeg(look, at);
  std::printf("dwell click at (%d, %d), the user looks at (%.0f, %.0f): %.1f px, %.2f deg\n",
              at.x(), at.y(), look.x(), look.y(), std::hypot(at.x() - look.x(), at.y() - look.y()),
              errorDeg);
  EXPECT_LT(errorDeg, kCursorLimitDeg);
  const QPoint cursor = QCursor::pos();
  EXPECT_LT(AngleDeg(look, cursor), kCursorLimitDeg)
      << "cursor at " << cursor.x() << "," << cursor.y();

  // The gaze stays on the window: the dwell lock allows no second click.
  // A watch that no second click comes within two dwell times.
  processEventsFor(2 * kDwell);
  EXPECT_EQ(target.presses.size(), 1u);
  EXPECT_EQ(target.releases, 1);

  user->followScenario();
  EXPECT_TRUE(vistrel.Running());
  EXPECT_TRUE(vistrel.EndedInOrder()) << "Vistrel did not end on the end message";
}

}  // namespace
}  // namespace vistrel

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (at build time, maybe without a display) needs no application.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
