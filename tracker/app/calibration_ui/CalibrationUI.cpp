// The calibration target screen.
#include "CalibrationUI.h"

#include <SondrelAPI.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "CCalError.h"
#include "CCalScoring.h"
#include "CalibrationScreenState.h"
#include "FrameHandOver.h"
#include "Log.h"
#include "WindowStackEvents.h"

namespace vistrel {
namespace {

// One ring of the target. Its size is in millimetres, so it keeps its physical size on any
// display; paintEvent draws three rings from largest to smallest, so each smaller ring lies over
// the larger one.
struct TargetCircle {
  double radiusMm;
  QColor fill;
  QColor outline;
};

// The middle ring is the one that turns green while the engine samples. SetUp hands the run its
// size in pixels too, so the drawing and the run agree on it.
constexpr double kMiddleRadiusMm = 3.0;

// Uses the display's vertical scale for both radii and truncates toward zero, so a circle stays
// round in pixels.
int RadiusPix(double radiusMm) { return static_cast<int>(Display_ToPixY(radiusMm)); }

void DrawCircle(QPainter& painter, LPoint centre, const TargetCircle& circle) {
  const int radius = RadiusPix(circle.radiusMm);
  painter.setPen(QPen(circle.outline, 1));
  painter.setBrush(circle.fill);
  painter.drawEllipse(QPoint(centre.x, centre.y), radius, radius);
}

}  // namespace

// device_ is declared before run_, so device_.get() already holds the moved-in device when run_ is
// built with it. The run also gets this dialog as its host before the dialog is fully constructed.
CalibrationUI::CalibrationUI(CalibrationEngine& engine, const EyeScores& previous, std::string user,
                             int greyLevel, QWidget* parent,
                             std::unique_ptr<DeviceCalibration> device)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      engine_(engine),
      device_(std::move(device)),
      run_(engine, *this, device_.get()),
      previous_(previous),
      user_(std::move(user)),
      background_(greyLevel, greyLevel, greyLevel) {
  setObjectName("IDD_CalibrationUI");
  setWindowTitle("Calibration");
  setCursor(Qt::BlankCursor);
  timer_.setInterval(kTimerPeriodMs);
  // Each pass drives the run; the timer is only started at the first paint.
  connect(&timer_, &QTimer::timeout, this, [this] { run_.TimerPass(); });
  // Single shot: each ShowTarget restarts it, so sampling begins kFindTargetMs after the latest
  // target appeared, never after an earlier one.
  findTarget_.setSingleShot(true);
  findTarget_.setInterval(kFindTargetMs);
  connect(&findTarget_, &QTimer::timeout, this, [this] {
    // The green target is on the screen before the engine's clock for it starts.
    sampling_ = true;
    // repaint() paints at once, whereas update() would only schedule a paint and could let
    // BeginSampling run before the green middle is drawn.
    repaint();
    run_.BeginSampling();
  });
  // The recording flag is set from construction. The destructor's ScreenShown(false) clears it
  // again.
  SetCalibrationRecording(true);
}

// Order of teardown: no timer pass may run while the engine is being uninitialised, and the
// published target and the recording flag are cleared last.
CalibrationUI::~CalibrationUI() {
  timer_.stop();
  stackPlace_.Leave();
  engine_.Uninitialize();
  SetCalibrationTarget(false, {});
  ScreenShown(false);
}

void CalibrationUI::ScreenShown(bool shown) {
  SetCalibrationRecording(shown);
  emit shownChanged(shown);
}

bool CalibrationUI::event(QEvent* event) {
  // The engine takes its samples on the frame thread; the screen keeps the image only.
  if (FrameEvent::Handle(event, [this](const FrameHandOver& frame) {
        const FrameImage& image = frame.Image();
        // An empty image keeps the previous image and report, so the error dialog still gets the
        // last real frame.
        if (image.empty()) return;
        latestImage_ = image;
        latestReport_ = frame.results;
      })) {
    return true;
  }
  return QDialog::event(event);
}

bool CalibrationUI::SetUp(const CalibrationSetup& setup) {
  // Kept for TargetOnScreen's image names and for the eye validity that RunScoreDialog reports.
  setup_ = setup;
  return run_.SetUp(setup, static_cast<std::uint32_t>(Display_ToPixY(kMiddleRadiusMm)),
                    {Display_GetSizeXPix(), Display_GetSizeYPix()});
}

void CalibrationUI::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The target screen keeps the cursor still: the eyes look at the targets, not at a pointer.
  stackPlace_.Enter(frames_.stack, *this, false);
  // After the run has ended, a further show neither sets the recording flag nor signals shown.
  if (!run_.ended()) ScreenShown(true);
  // Covers the primary screen; without one, the geometry stays as it was.
  if (QScreen* desktop = QGuiApplication::primaryScreen()) setGeometry(desktop->geometry());
  raise();
  activateWindow();
}

void CalibrationUI::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  if (targetShown_) {
    // The window covers the screen from (0, 0): screen points are window points.
    const LPoint at{target_.x - geometry().x(), target_.y - geometry().y()};
    DrawCircle(painter, at, {15.0, QColor(150, 150, 150), Qt::black});
    DrawCircle(painter, at,
               {kMiddleRadiusMm, sampling_ ? QColor(0, 190, 0) : QColor(Qt::black), Qt::black});
    DrawCircle(painter, at, {0.5, Qt::white, Qt::white});
  }
  // The run starts at the first paint, so the first target only comes once the screen is visible;
  // started_ keeps later paints from starting it again.
  if (!started_) {
    started_ = true;
    run_.Start();
    timer_.start();
  }
}

void CalibrationUI::ShowTarget(LPoint position) {
  target_ = position;
  targetShown_ = true;
  // A new target shows a black middle until findTarget_ fires.
  sampling_ = false;
  update();
  findTarget_.start();
}

void CalibrationUI::TargetOnScreen(bool onScreen, LPoint position) {
  SetCalibrationTarget(onScreen, position);
  // A target that finished, not one left at the end of the screen.
  if (!onScreen && writeImage_ && !run_.ended()) {
    writeImage_(imageNames_.Next(static_cast<int>(setup_.style), imageTiff_), latestImage_);
  }
}

int CalibrationUI::RunErrorDialog() {
  const std::string where =
      "(" + std::to_string(target_.x) + ", " + std::to_string(target_.y) + ")";
  // The position is the screen point of the failed target, for example "(640, 512)".
  LogMessage("Calibration: the eyes were not found for the target at " + where +
             "; the error dialog asks what to do");
  // While the dialog is open, the screen counts as hidden and the recording flag is cleared; after
  // the dialog it counts as shown again, whatever the answer was.
  ScreenShown(false);
  CCalError dialog(user_, this);
  dialog.SetFrameLinks(frames_);
  dialog.SetErrorImage(latestImage_, latestReport_);
  const int result = dialog.exec();
  // The answer only chooses the log line; the run decides what follows from it.
  LogMessage(result == kCalibrationTryAgain
                 ? "Calibration: the target at " + where + " is tried again"
                 : "Calibration: quit at the target at " + where);
  ScreenShown(true);
  return result;
}

int CalibrationUI::RunScoreDialog() {
  ScreenShown(false);
  EyeScores fresh;
  // The fresh scores come from the engine's samples of this run. Their eye validity comes from the
  // set-up, and previous_ is shown beside them.
  engine_.Score(fresh.leftMm, fresh.rightMm);
  fresh.left = setup_.left;
  fresh.right = setup_.right;
  CCalScoring dialog(previous_, fresh, user_, this);
  dialog.SetFrameLinks(frames_);
  const int result = dialog.exec();
  ScreenShown(true);
  return result;
}

void CalibrationUI::End(int code) {
  // Both timers stop, so no pass and no start of sampling follows the end. done(code) makes exec()
  // return code.
  timer_.stop();
  findTarget_.stop();
  stackPlace_.Leave();
  ScreenShown(false);
  done(code);
}

void CalibrationUI::reject() {
  // Escape: the run ends with kCalibrationCancelled and closes the screen through End().
  if (run_.ended()) return QDialog::reject();
  run_.Cancel();
}

}  // namespace vistrel
