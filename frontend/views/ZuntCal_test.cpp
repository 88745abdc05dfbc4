// The calibration screen on the simulated device under Xvfb: the order in which it visits the
// device's 5, 9 and 16 targets and a whole run up to the saved calibration; failures in a row
// open the failure view at the third and sixth and end the screen at the ninth, a success in
// between starts the count again; a device that never ends a collection ends the screen with a
// message while the screen stays responsive; a finalize that fails keeps the calibration in use
// and saves nothing; a run that ends with targets missing data, or an update that never sees the
// gaze, can be left by a dwell or ends by itself; the space bar's step back at the first target
// stays there; no targets at all end the run with a message; a far-off run kept by "Keep it" is
// only kept by a dwell on its trial's target, else the calibration the person had comes back;
// with no calibration before, an unanswered offer calibrates again and then offers the best run;
// the one-point update keeps only frames strictly inside the central region and its bias is
// applied, saved and still there after a restart.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>

#include "LiveViewWidget.h"
#include "RequestHoldingRelay.h"
#include "RavixWidget.h"
#include "UnderPointer.h"
#include "ZuntCalFixture.h"
#include "platform/x11/X11Display.h"
// Xlib's macros last.
#include "ScreenGrab.h"

namespace ravix {
namespace {

struct Visit {
  float xPercent;
  float yPercent;
};

// The targets in the order a person meets them: row by row, every other row backwards, so the
// target never crosses the screen (5 points: the corners, then the centre).
std::vector<Visit> expectedVisits(int points) {
  if (points == 5) return {{10, 10}, {90, 10}, {10, 90}, {90, 90}, {50, 50}};
  const int side = points == 9 ? 3 : 4;
  std::vector<Visit> visits;
  for (int row = 0; row < side; ++row) {
    for (int i = 0; i < side; ++i) {
      const int column = row % 2 == 0 ? i : side - 1 - i;
      visits.push_back({10.0f + 80.0f * column / (side - 1), 10.0f + 80.0f * row / (side - 1)});
    }
  }
  return visits;
}

TEST_F(ZuntCalTest, TargetsAreVisitedRowByRowAndTheRunEndsWithTheCalibrationSaved) {
  struct Case {
    const char* type;
    int points;
  } cases[] = {{"5 Point", 5}, {"9 Point", 9}, {"16 Point", 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    setCalibrationType(c.type);
    QFile::remove(profileFolder() + "/" + kCalibrationFileName);
    ScriptedDevice& device = makeScreen();
    QSignalSpy closed(screen_.get(), &ZuntCal::aboutToClose);
    QSignalSpy resumed(screen_.get(), &ZuntCal::resumeEyeClicks);
    startRun();
    EXPECT_EQ(screen_->pointCount(), c.points);
    EXPECT_EQ(QWidget::keyboardGrabber(), screen_.get()) << "the run takes the keyboard";

    std::vector<Visit> visits;
    int lastIndex = -1;
    bool targetWhereTold = true;
    waitFor(
        [&] {
          const SondrelCalibrationTarget* target = screen_->currentTarget();
          if (target != nullptr && screen_->targetIndex() != lastIndex) {
            lastIndex = screen_->targetIndex();
            visits.push_back({target->xPercent, target->yPercent});
          }
          if (target != nullptr && screen_->isCollecting() &&
              screen_->targetPos() != screen_->percentToPixel(target->xPercent, target->yPercent)) {
            targetWhereTold = false;
          }
          return !screen_->isVisible();
        },
        kRunDeadlineMs, std::string("the ") + c.type + " run to end");

    const std::vector<Visit> expected = expectedVisits(c.points);
    ASSERT_EQ(visits.size(), expected.size());
    for (std::size_t i = 0; i < visits.size(); ++i) {
      EXPECT_NEAR(visits[i].xPercent, expected[i].xPercent, 0.01) << "visit " << i;
      EXPECT_NEAR(visits[i].yPercent, expected[i].yPercent, 0.01) << "visit " << i;
    }
    EXPECT_TRUE(targetWhereTold) << "the target stands at its position while it collects";
    EXPECT_TRUE(thread_->isCalibrated());
    EXPECT_EQ(device.saves, 1);
    EXPECT_TRUE(QFile::exists(profileFolder() + "/" + kCalibrationFileName));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_GE(resumed.count(), 1) << "eye clicks come back";
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << "the keyboard is released";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor is shown again";
    screen_.reset();
  }
}

// Runs `run` and fails for each target the device was asked to collect while the display did not
// show it standing where it is collected (another X client reads the display at the asking).
void expectEveryTargetOnTheDisplayWhenCollected(ZuntCal& screen, ScriptedDevice& device,
                                                const std::function<void()>& run) {
  constexpr double kTolerancePix = 3.0;
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen());
  int asked = 0;
  std::string misplaced;
  device.beforeCollecting = [&](int targetId) {
    ++asked;
    const SondrelCalibrationTarget* target = screen.currentTarget();
    ASSERT_NE(target, nullptr);
    const QPointF expected = screen.percentToPixel(target->xPercent, target->yPercent);
    const auto grab = eyesim::driver::ScreenGrab::take(display.native());
    ASSERT_NE(grab, nullptr) << "the display cannot be read";
    const auto seen = eyesim::driver::FindRavixTarget(grab->picture());
    if (seen && std::hypot(seen->xPix - expected.x(), seen->yPix - expected.y()) <= kTolerancePix) {
      return;
    }
    misplaced +=
        "target " + std::to_string(targetId) + " at (" + std::to_string(expected.x()) + ", " +
        std::to_string(expected.y()) + ") was " +
        (seen ? "seen at (" + std::to_string(seen->xPix) + ", " + std::to_string(seen->yPix) + ")"
              : std::string("not seen")) +
        "; ";
  };
  run();
  device.beforeCollecting = nullptr;
  EXPECT_EQ(asked, 5);
  EXPECT_EQ(misplaced, "") << "the device collected while the display showed the target elsewhere";
}

// The device counts a target's samples from the calibrate call on, so by then the person must see
// the target standing where it is collected: painted and taken in by the X server, not only put
// there in the scene (the instant moves of these tests leave no time to paint it otherwise, as a
// busy machine does not).
TEST_F(ZuntCalTest, EveryTargetStandsOnTheDisplayWhenTheDeviceStartsCollectingIt) {
  ScriptedDevice& device = makeScreen();
  expectEveryTargetOnTheDisplayWhenCollected(*screen_, device, [&] {
    startRun();
    ASSERT_TRUE(waitFor([&] { return !screen_->isVisible(); }, kRunDeadlineMs,
                        "the calibration run to end"));
  });
}

// The screen's connection to the X server passes a relay that holds each picture it uploads back
// a while, as a busy or distant server takes it in late: painting is not enough, the screen must
// wait until the server has the picture before the device collects.
class ZuntCalOnASlowServerTest : public ZuntCalTest {
 protected:
  static constexpr auto kUploadHold = std::chrono::milliseconds(200);

  static void SetUpTestSuite() {
    const char* display = std::getenv("DISPLAY");
    serverDisplay_ = display != nullptr ? display : "";
    relay_ = std::make_unique<platform::x11test::RequestHoldingRelay>(serverDisplay_, kUploadHold);
    // Only the application's own connection passes the relay; the test reads the display
    // directly.
    if (!relay_->name().empty()) ::setenv("DISPLAY", relay_->name().c_str(), 1);
    ZuntCalTest::SetUpTestSuite();
    ::setenv("DISPLAY", serverDisplay_.c_str(), 1);
  }
  static void TearDownTestSuite() {
    ZuntCalTest::TearDownTestSuite();
    relay_.reset();
  }

  void SetUp() override {
    ASSERT_FALSE(relay_->name().empty()) << relay_->failure();
    ZuntCalTest::SetUp();
  }

  static inline std::string serverDisplay_;
  static inline std::unique_ptr<platform::x11test::RequestHoldingRelay> relay_;
};

TEST_F(ZuntCalOnASlowServerTest, EveryTargetStandsOnTheDisplayWhenTheDeviceStartsCollectingIt) {
  ScriptedDevice& device = makeScreen();
  const int heldBefore = relay_->heldRequests();
  expectEveryTargetOnTheDisplayWhenCollected(*screen_, device, [&] {
    startRun();
    ASSERT_TRUE(waitFor([&] { return !screen_->isVisible(); }, kRunDeadlineMs,
                        "the calibration run to end"));
  });
  EXPECT_GT(relay_->heldRequests(), heldBefore) << "the screen's pictures did not pass the relay";
}

}  // namespace
}  // namespace ravix

namespace ravix {
namespace {

TEST_F(ZuntCalTest, FailuresInARowShowTheFailureViewAtTheThirdAndSixthAndEndTheScreenAtTheNinth) {
  control_->closeEyes(600000);
  makeScreen();
  QSignalSpy liveView(screen_.get(), &ZuntCal::launchLiveView);
  QSignalSpy closed(screen_.get(), &ZuntCal::aboutToClose);
  startRun();
  const int firstTarget = screen_->currentTarget()->id;

  for (int view = 1; view <= 2; ++view) {
    ASSERT_TRUE(waitFor([&] { return screen_->isFailureViewShown(); }, kRunDeadlineMs,
                        "failure view " + std::to_string(view)));
    EXPECT_EQ(screen_->failureCount(), 3 * view);
    EXPECT_TRUE(screen_->isVisible());
    EXPECT_TRUE(screen_->eyeClicksEnabled()) << "the view is used by gaze";
    EXPECT_EQ(screen_->currentTarget()->id, firstTarget) << "the same target is tried again";
    LiveViewWidget* failureView = screen_->failureView();
    ASSERT_NE(failureView, nullptr);
    EXPECT_TRUE(failureView->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor shows on the view";
    // The person dwells on Continue: the hook events reach the view through the screen.
    QWidget* continueButton = failureView->button(LiveViewButton::Continue);
    const QPoint centre = continueButton->mapToGlobal(continueButton->rect().center());
    {
      ScopedUnderPointerForTesting pointer([&](const QWidget& w) { return &w == continueButton; },
                                           [&] { return centre; });
      screen_->handleHook(centre, -100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE);
      screen_->handleHook(centre, 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE);
    }
    EXPECT_FALSE(failureView->isVisible());
    EXPECT_FALSE(screen_->isFailureViewShown());
    EXPECT_FALSE(screen_->eyeClicksEnabled()) << "the run goes on with eye clicks paused";
  }
  ASSERT_TRUE(waitFor([&] { return !screen_->isVisible(); }, kRunDeadlineMs,
                      "the ninth failure to end the screen"));
  EXPECT_EQ(screen_->failureCount(), 9);
  EXPECT_FALSE(screen_->isFailureViewShown());
  EXPECT_EQ(liveView.count(), 1) << "the Hub's live view is asked for";
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "no blank cursor is left behind";
  EXPECT_FALSE(thread_->isCalibrated());
}

TEST_F(ZuntCalTest, ASuccessBetweenFailuresStartsTheCountAgain) {
  ScriptedDevice& device = makeScreen();
  device.statuses = {Sondrel_TARGET_NO_EYE, Sondrel_TARGET_LEFT_EYE_MISSING, Sondrel_TARGET_DONE,
                     Sondrel_TARGET_RIGHT_EYE_MISSING, Sondrel_TARGET_NO_EYE};
  startRun();
  bool viewShown = false;
  std::vector<int> counts{screen_->failureCount()};
  waitFor(
      [&] {
        if (screen_->failureCount() != counts.back()) counts.push_back(screen_->failureCount());
        viewShown = viewShown || screen_->isFailureViewShown();
        return !screen_->isVisible();
      },
      kRunDeadlineMs, "the run to end");
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
  EXPECT_FALSE(viewShown) << "never three failures in a row";
  EXPECT_TRUE(thread_->isCalibrated());
}

TEST_F(ZuntCalTest,
       ADeviceThatNeverEndsACollectionEndsTheScreenWithAMessageWhileItStaysResponsive) {
  ScriptedDevice& device = makeScreen();
  device.stuck = true;
  QSignalSpy messages(screen_.get(), &ZuntCal::displayMessage);
  QSignalSpy closed(screen_.get(), &ZuntCal::aboutToClose);
  int ticks = 0;
  QTimer ticker;
  ticker.setInterval(20);
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start();
  QElapsedTimer clock;
  clock.start();
  startRun();
  ASSERT_TRUE(waitFor([&] { return !screen_->isVisible(); }, kRunDeadlineMs,
                      "the stuck device to end the screen"));
  EXPECT_GE(clock.elapsed(), screen_->targetTimeMs() + ZuntCal::kStatusTimeoutMs)
      << "the device had its time";
  // The event loop ran all along: a loop that waited for the status would have stopped it.
  EXPECT_GE(ticks, 50);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages[0][0].toString().contains("stopped answering"))
      << messages[0][0].toString().toStdString();
  EXPECT_GE(device.cancels, 1) << "the collection is cancelled";
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << "the keyboard is released";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ZuntCalTest, AFinalizeThatFailsIsToldAndKeepsTheCalibrationInUseAndItsFile) {
  makeScreen();
  calibrate();
  const QString file = profileFolder() + "/" + kCalibrationFileName;
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray before = saved.readAll();
  saved.close();
  const int applied = thread_->appliedCalibrationId();

  ScriptedDevice& device = makeScreen();
  device.failFinalize = true;
  QSignalSpy messages(screen_.get(), &ZuntCal::displayMessage);
  QSignalSpy resumed(screen_.get(), &ZuntCal::resumeEyeClicks);
  startRun();
  ASSERT_TRUE(waitFor([&] { return !screen_->isVisible(); }, kRunDeadlineMs, "the run to end"));
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages[0][0].toString().contains("could not be finished"))
      << messages[0][0].toString().toStdString();
  EXPECT_EQ(device.saves, 0) << "nothing is saved";
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), before) << "the file is as it was";
  EXPECT_TRUE(thread_->isCalibrated());
  EXPECT_EQ(thread_->appliedCalibrationId(), applied) << "the device keeps its calibration";
  EXPECT_GE(resumed.count(), 1) << "the old calibration still clicks";
}

TEST_F(ZuntCalTest, ARunLeftWithMissingMeasurementsEndsByDwellOrByItself) {
  for (const bool dwell : {true, false}) {
    SCOPED_TRACE(dwell ? "by dwell" : "by itself");
    ScriptedDevice& device = makeScreen();
    device.missing = std::vector<SondrelCalibrationTarget>{{2, 50, 50}, {4, 90, 90}};
    screen_->setWaitLimits(ZuntCal::kUpdateNoGazeMs, 1500);
    QSignalSpy messages(screen_.get(), &ZuntCal::displayMessage);
    QSignalSpy closed(screen_.get(), &ZuntCal::aboutToClose);
    startRun();
    ASSERT_TRUE(waitFor([&] { return screen_->isWaitingForMissing(); }, kRunDeadlineMs,
                        "the run to wait for missing targets"));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages[0][0].toString(),
              QString("Missing measurements for: \nTarget:2\nTarget:4\n"));
    EXPECT_TRUE(screen_->eyeClicksEnabled()) << "a dwell can end the wait";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor shows where the gaze is";
    EXPECT_TRUE(screen_->isVisible());
    if (dwell) {
      screen_->handleHook(displayRect().center(), 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                          HAKMAR_SOURCE_EYE);
      EXPECT_FALSE(screen_->isVisible());
    } else {
      EXPECT_TRUE(
          waitFor([&] { return !screen_->isVisible(); }, 20000, "the wait to end by itself"));
    }
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(device.saves, 0) << "an unfinished run saves nothing";
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
  }
}

TEST_F(ZuntCalTest, EscapeAndClicksDuringARun) {
  struct Case {
    const char* what;
    std::function<void(ZuntCal&)> act;
    bool closes;
    int cancels;
  } cases[] = {
      {"Escape closes and leaves the device's collection alone",
       [](ZuntCal& s) { QTest::keyClick(&s, Qt::Key_Escape); }, true, 0},
      {"a mouse press cancels and closes",
       [](ZuntCal& s) { QTest::mouseClick(s.viewport(), Qt::LeftButton); }, true, 1},
      {"a mouse click through the hook library closes",
       [](ZuntCal& s) {
         s.handleHook(s.geometry().center(), 100, HAKMAR_EVENT_MOVE, 0, DO_LEFT_CLICK,
                      HAKMAR_SOURCE_MOUSE);
       },
       true, 0},
      {"an eye click while the run paused them does nothing",
       [](ZuntCal& s) {
         s.handleHook(s.geometry().center(), 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                      HAKMAR_SOURCE_EYE);
         s.handleHook(s.geometry().center(), 100, HAKMAR_EVENT_BLINK, 0, DO_RIGHT_CLICK,
                      HAKMAR_SOURCE_EYE);
       },
       false, 0},
      {"a click that only begins does nothing",
       [](ZuntCal& s) {
         s.handleHook(s.geometry().center(), -100, HAKMAR_EVENT_MOVE, 0, DO_LEFT_CLICK,
                      HAKMAR_SOURCE_MOUSE);
       },
       false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedDevice& device = makeScreen();
    startRun();
    ASSERT_TRUE(
        waitFor([&] { return screen_->isCollecting(); }, kRunDeadlineMs, "the first collection"));
    c.act(*screen_);
    EXPECT_EQ(screen_->isVisible(), !c.closes);
    EXPECT_EQ(device.cancels, c.cancels);
  }
}

TEST_F(ZuntCalNonBlockingTest, TheSpaceBarsStepBackAtTheFirstTargetStaysAtTheFirstTarget) {
  Settings settings;
  settings.setValue("Calibration/spacebar_advance", true);
  settings.setValue("Calibration/targetTime", 1.0);  // time to press during the collection
  settings.sync();
  makeScreen();
  startRun();
  auto arrived = [&] { return !screen_->isMoving() && !screen_->isCollecting(); };
  // The person presses once they see the target: a collection waits for the screen to be on the
  // display, and these instant moves arrive before the window manager has put it there.
  auto seen = [&] {
    return arrived() && screen_->windowHandle() != nullptr && screen_->windowHandle()->isExposed();
  };
  ASSERT_TRUE(waitFor(seen, kRunDeadlineMs, "the first target to arrive on the display"));
  EXPECT_FALSE(screen_->isCollecting()) << "the space bar starts each collection";
  const int first = screen_->currentTarget()->id;

  QTest::keyClick(screen_.get(), Qt::Key_Space);
  ASSERT_TRUE(screen_->isCollecting());
  QTest::keyClick(screen_.get(), Qt::Key_Space);  // step back: the target is measured again
  auto statusRead = [&] { return arrived() && !screen_->isWaitingForStatus(); };
  ASSERT_TRUE(waitFor(statusRead, kRunDeadlineMs, "the first collection's status"));
  EXPECT_EQ(screen_->targetIndex(), 0);
  QTest::keyClick(screen_.get(), Qt::Key_Space);  // advance
  ASSERT_TRUE(waitFor(arrived, kRunDeadlineMs, "the target to arrive again"));
  ASSERT_NE(screen_->currentTarget(), nullptr);
  EXPECT_EQ(screen_->targetIndex(), 0);
  EXPECT_EQ(screen_->currentTarget()->id, first) << "the first target again";

  QTest::keyClick(screen_.get(), Qt::Key_Space);
  ASSERT_TRUE(waitFor(statusRead, kRunDeadlineMs, "the second collection's status"));
  QTest::keyClick(screen_.get(), Qt::Key_Space);
  ASSERT_TRUE(waitFor(arrived, kRunDeadlineMs, "the next target to arrive"));
  EXPECT_EQ(screen_->targetIndex(), 1);
}

TEST_F(ZuntCalTest, ADeviceWithoutTargetsEndsTheRunWithAMessage) {
  ScriptedDevice& device = makeScreen();
  device.noTargets = true;
  QSignalSpy messages(screen_.get(), &ZuntCal::displayMessage);
  QSignalSpy closed(screen_.get(), &ZuntCal::aboutToClose);
  startRun();
  EXPECT_FALSE(screen_->isVisible());
  EXPECT_EQ(screen_->currentTarget(), nullptr);
  EXPECT_EQ(messages.count(), 1);
  EXPECT_EQ(closed.count(), 1);
  QTest::keyClick(screen_.get(), Qt::Key_Space);  // nothing to index
  screen_->doAdvance();
  screen_->handleTargetRepeat();
  EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

}  // namespace
}  // namespace ravix

namespace ravix {
namespace {

SondrelFrameData frameAt(bool valid, float xPercent, float yPercent) {
  SondrelFrameData frame{};
  frame.gazeValid = valid ? 1 : 0;
  frame.gazeXPercent = xPercent;
  frame.gazeYPercent = yPercent;
  return frame;
}

TEST_F(ZuntCalTest, TheUpdateKeepsFramesStrictlyInsideTheCentreAndAddsTheLastOnesOffsetToBothEyes) {
  Settings settings;
  settings.setValue("Calibration/updateTime", 0.5);
  settings.sync();
  makeScreen();
  calibrate();

  ScriptedDevice& device = makeScreen();
  device.framesByHand = true;
  screen_->show();
  screen_->onePointCalibrationUpdate();
  EXPECT_EQ(screen_->pointCount(), 1);
  EXPECT_FALSE(screen_->isCollecting()) << "the target waits for the gaze";
  struct Case {
    bool valid;
    float x;
    float y;
    bool kept;
  } cases[] = {
      {true, 25, 50, false},        {true, 75, 50, false},  {true, 50, 25, false},
      {true, 50, 75, false},        {false, 50, 50, false}, {true, 10, 50, false},
      {true, 25.01f, 74.99f, true}, {true, 60, 30, true},   {true, 40, 55, true},
  };
  int kept = 0;
  for (const Case& c : cases) {
    screen_->handleEyeData(frameAt(c.valid, c.x, c.y));
    if (c.kept) ++kept;
    EXPECT_EQ(screen_->updateFrameCount(), kept)
        << "valid " << c.valid << " at " << c.x << ", " << c.y;
  }
  EXPECT_TRUE(screen_->isCollecting()) << "the first kept frame starts the target's spin";
  ASSERT_TRUE(waitFor([&] { return !screen_->isVisible(); }, 10000, "the update to end"));
  ASSERT_EQ(device.biases.size(), 2u);
  for (const ScriptedDevice::Bias& bias : device.biases) {
    EXPECT_FLOAT_EQ(bias.dx, 10.0) << "50 - 40";
    EXPECT_FLOAT_EQ(bias.dy, -5.0) << "50 - 55";
  }
  EXPECT_TRUE(device.biases[0].firstEye);
  EXPECT_FALSE(device.biases[1].firstEye);
  EXPECT_EQ(device.saves, 1) << "the bias is saved with the calibration";
  EXPECT_EQ(screen_->pointCount(), 5) << "the next run calibrates normally";
}

TEST_F(ZuntCalTest, AnUpdateThatNeverSeesTheGazeEndsByDwellOrByItself) {
  makeScreen();
  calibrate();
  for (const bool dwell : {true, false}) {
    SCOPED_TRACE(dwell ? "by dwell" : "by itself");
    ScriptedDevice& device = makeScreen();
    device.framesByHand = true;
    screen_->setWaitLimits(300, 1500);
    QSignalSpy resumed(screen_.get(), &ZuntCal::resumeEyeClicks);
    QSignalSpy messages(screen_.get(), &ZuntCal::displayMessage);
    screen_->show();
    screen_->onePointCalibrationUpdate();
    EXPECT_FALSE(screen_->eyeClicksEnabled());
    ASSERT_TRUE(
        waitFor([&] { return screen_->eyeClicksEnabled(); }, 10000, "the eye clicks to come back"));
    EXPECT_EQ(resumed.count(), 1);
    EXPECT_EQ(messages.count(), 1);
    if (dwell) {
      screen_->handleHook(displayRect().center(), 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                          HAKMAR_SOURCE_EYE);
      EXPECT_FALSE(screen_->isVisible());
    } else {
      EXPECT_TRUE(
          waitFor([&] { return !screen_->isVisible(); }, 20000, "the update to end by itself"));
    }
    EXPECT_TRUE(device.biases.empty()) << "no bias without a gaze";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
  }
}

// A run scored far off and kept by "Keep it" is on trial: in force, with a large target in the
// middle of the screen, and only a dwell on that target keeps and saves it. The trial running out,
// Escape, or a new calibration started meanwhile (as the calibration hot key does) bring back the
// calibration the person had; the run on trial is never saved.
TEST_F(ZuntCalTest, AKeptFarOffRunIsOnTrialAndOnlyADwellOnItsTargetKeepsIt) {
  makeScreen();
  ASSERT_NO_FATAL_FAILURE(calibrate());
  enum class Ending { Confirmed, TimeRunsOut, Escape, NewCalibration };
  const struct {
    const char* what;
    Ending ending;
  } cases[] = {
      {"a dwell on the target", Ending::Confirmed},
      {"a dwell beside the target, then the time runs out", Ending::TimeRunsOut},
      {"Escape", Ending::Escape},
      {"a new calibration", Ending::NewCalibration},
  };
  constexpr int kShortTrialMs = 1500;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int earlier = thread_->appliedCalibrationId();
    ScriptedDevice& device = makeScreen();
    device.scriptedOffsetPercent = 20;
    screen_->setTrialTime(kShortTrialMs);
    QSignalSpy messages(screen_.get(), &ZuntCal::displayMessage);
    startRun();
    ASSERT_TRUE(waitFor([&] { return screen_->isOfferingRedo() || !screen_->isVisible(); },
                        kRunDeadlineMs, "the far-off run to end"));
    ASSERT_TRUE(screen_->isOfferingRedo()) << "the far-off run was not offered";
    dwellAt(screen_->keepButtonRect().center());
    ASSERT_TRUE(screen_->isOnTrial()) << "keeping the far-off run did not put it on trial";
    const int onTrial = thread_->appliedCalibrationId();
    EXPECT_NE(onTrial, earlier) << "the run on trial is not in force";
    EXPECT_EQ(calibrationOnDevice(), onTrial) << "the device does not have the run on trial";
    EXPECT_TRUE(screen_->eyeClicksEnabled()) << "the trial cannot be answered by gaze";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor stays hidden";
    const QRectF target = screen_->trialTargetRect();
    const QRectF display(displayRect());
    EXPECT_NEAR(target.center().x(), display.center().x(), 1.0);
    EXPECT_NEAR(target.center().y(), display.center().y(), 1.0);
    EXPECT_GE(target.width(), ZuntCal::kTrialTargetShare * display.width() - 1);
    EXPECT_GE(target.height(), ZuntCal::kTrialTargetShare * display.height() - 1);
    EXPECT_EQ(device.saves, 0) << "the run on trial was saved";

    switch (c.ending) {
      case Ending::Confirmed:
        dwellAt(target.center());
        break;
      case Ending::TimeRunsOut:
        dwellAt(display.topLeft() + QPointF(40, 40));
        EXPECT_TRUE(screen_->isOnTrial()) << "a dwell beside the target ended the trial";
        ASSERT_TRUE(waitFor([&] { return !screen_->isVisible(); }, 10 * kShortTrialMs,
                            "the trial to run out"));
        break;
      case Ending::Escape:
        QTest::keyClick(screen_.get(), Qt::Key_Escape);
        break;
      case Ending::NewCalibration:
        device.scriptedOffsetPercent = 0.2f;
        screen_->startCalibration();
        EXPECT_FALSE(screen_->isOnTrial());
        EXPECT_EQ(thread_->appliedCalibrationId(), earlier)
            << "the new run started with the run on trial in force";
        EXPECT_EQ(calibrationOnDevice(), earlier)
            << "the new run started with the run on trial on the device";
        ASSERT_TRUE(
            waitFor([&] { return !screen_->isVisible(); }, kRunDeadlineMs, "the new run to end"));
        break;
    }
    EXPECT_FALSE(screen_->isVisible());
    EXPECT_FALSE(screen_->isOnTrial());
    const int inForce = thread_->appliedCalibrationId();
    EXPECT_EQ(calibrationOnDevice(), inForce) << "the device has another calibration than Ravix";
    switch (c.ending) {
      case Ending::Confirmed:
        EXPECT_EQ(inForce, onTrial);
        EXPECT_EQ(device.saves, 1);
        break;
      case Ending::NewCalibration:
        EXPECT_TRUE(inForce != earlier && inForce != onTrial) << "the new run is not in force";
        EXPECT_EQ(device.saves, 1);
        break;
      case Ending::TimeRunsOut:
      case Ending::Escape:
        EXPECT_EQ(inForce, earlier) << "the calibration the person had did not come back";
        EXPECT_EQ(device.saves, 0);
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.back()[0].toString().contains("earlier calibration is back"))
            << messages.back()[0].toString().toStdString();
        break;
    }
    EXPECT_TRUE(thread_->isCalibrated());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
  }
}

// With no calibration before, a far-off run is in force for its offer (else no dwell could answer
// it) but silence never keeps it: left unanswered, the person is calibrated again. After the
// last try the best far-off run is back in force and stays offered, with how far off it is; a
// trial of it that runs out brings the offer back, never nothing; confirmed, it is saved.
TEST_F(ZuntCalTest, WithNoCalibrationBeforeAnUnansweredOfferCalibratesAgainThenOffersTheBest) {
  ASSERT_FALSE(thread_->isCalibrated());
  ScriptedDevice& device = makeScreen();
  // The second run is the best: 6 % off at every target against 12 % and 9 %.
  device.runOffsetsPercent = {12, 6, 9};
  // Each offer stands long enough for the test to see it between two event rounds of a busy
  // machine.
  constexpr int kWayOutMs = 2000;
  constexpr int kTrialMs = 1000;
  screen_->setWaitLimits(ZuntCal::kUpdateNoGazeMs, kWayOutMs);
  screen_->setTrialTime(kTrialMs);
  startRun();
  std::vector<int> offered;
  for (int run = 1; run <= ZuntCal::kFirstCalibrationRuns; ++run) {
    ASSERT_TRUE(waitFor([&] { return screen_->farOffRuns() == run && screen_->isOfferingRedo(); },
                        kRunDeadlineMs, "far-off run " + std::to_string(run) + " to be offered"));
    ASSERT_TRUE(thread_->isCalibrated()) << "run " << run << ": nothing in force for the offer";
    offered.push_back(thread_->appliedCalibrationId());
    EXPECT_EQ(device.saves, 0) << "run " << run << " was saved";
  }
  EXPECT_NE(offered[0], offered[1]);
  EXPECT_EQ(offered[2], offered[1]) << "the best run is not the one in force";
  EXPECT_EQ(calibrationOnDevice(), offered[1]) << "the device does not have the best run";
  const QString caption = screen_->offerCaption();
  EXPECT_TRUE(caption.contains("None of the 3") && caption.contains("The best of them is"))
      << caption.toStdString();

  // Left unanswered now, the best run stays offered: no closing, no further run.
  QTest::qWait(kWayOutMs + 1000);
  EXPECT_TRUE(screen_->isOfferingRedo());
  EXPECT_EQ(screen_->farOffRuns(), ZuntCal::kFirstCalibrationRuns);
  EXPECT_EQ(thread_->appliedCalibrationId(), offered[1]);

  dwellAt(screen_->keepButtonRect().center());
  ASSERT_TRUE(screen_->isOnTrial());
  ASSERT_TRUE(waitFor([&] { return screen_->isOfferingRedo(); }, 20 * kTrialMs,
                      "the trial that ran out to bring the offer back"));
  EXPECT_EQ(thread_->appliedCalibrationId(), offered[1]);
  EXPECT_EQ(calibrationOnDevice(), offered[1]) << "the device kept another run after the trial";
  EXPECT_EQ(device.saves, 0);
  EXPECT_TRUE(savedCalibration().isEmpty()) << "a calibration was saved without an answer";

  dwellAt(screen_->keepButtonRect().center());
  ASSERT_TRUE(screen_->isOnTrial());
  dwellAt(screen_->trialTargetRect().center());
  EXPECT_FALSE(screen_->isVisible());
  EXPECT_EQ(thread_->appliedCalibrationId(), offered[1]);
  EXPECT_EQ(device.saves, 1);
  EXPECT_FALSE(savedCalibration().isEmpty());
}

// An offer or a trial left unanswered, in each state the screen can hold a far-off run in: the
// calibration the person had stays or comes back, and with none before the run in force is kept
// and saved rather than nothing; the person is told which. Every way of leaving (Escape, an
// update asked for meanwhile) leaves the screen with no offer and no trial.
TEST_F(ZuntCalTest, AnOfferOrTrialLeftUnansweredKeepsWhatTheStateSaysAndTellsIt) {
  using State = ZuntCal::OfferState;
  enum class Before { Calibrated, Nothing, NothingAndTheRunCannotBeFinished };
  enum class Leave { Escape, Update };
  enum class Kept { Earlier, TheRun, Nothing };
  const struct {
    const char* what;
    Before before;
    bool keep;  // "Keep it" was answered: the run is on trial
    State state;
    Leave leave;
    Kept kept;
    int saves;
    const char* told;
  } cases[] = {
      {"an offer with a calibration before, Escape", Before::Calibrated, false, State::Offered,
       Leave::Escape, Kept::Earlier, 0, "The calibration in use stays as it was."},
      {"a trial with a calibration before, an update", Before::Calibrated, true, State::OnTrial,
       Leave::Update, Kept::Earlier, 0, "The earlier calibration is back."},
      {"an offer with none before, Escape", Before::Nothing, false, State::OfferedInForce,
       Leave::Escape, Kept::TheRun, 1, "Calibrate again when you can."},
      {"a trial with none before, an update", Before::Nothing, true, State::OnTrial, Leave::Update,
       Kept::TheRun, 1, "Calibrate again when you can."},
      {"an offer of a run that could not be finished, none before, Escape",
       Before::NothingAndTheRunCannotBeFinished, false, State::Offered, Leave::Escape,
       Kept::Nothing, 0, "The new calibration was not put in force."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(restartUncalibrated());
    if (c.before == Before::Calibrated) {
      makeScreen();
      ASSERT_NO_FATAL_FAILURE(calibrate());
    }
    const int earlier = thread_->appliedCalibrationId();
    ScriptedDevice& device = makeScreen();
    device.scriptedOffsetPercent = 20;
    device.failFinalize = c.before == Before::NothingAndTheRunCannotBeFinished;
    QSignalSpy messages(screen_.get(), &ZuntCal::displayMessage);
    startRun();
    ASSERT_TRUE(waitFor([&] { return screen_->isOfferingRedo() || !screen_->isVisible(); },
                        kRunDeadlineMs, "the far-off run to be offered"));
    ASSERT_TRUE(screen_->isOfferingRedo());
    if (c.keep) dwellAt(screen_->keepButtonRect().center());
    EXPECT_EQ(screen_->offerState(), c.state);
    const int offered = thread_->appliedCalibrationId();

    switch (c.leave) {
      case Leave::Escape:
        QTest::keyClick(screen_.get(), Qt::Key_Escape);
        break;
      case Leave::Update:
        screen_->onePointCalibrationUpdate();
        EXPECT_EQ(screen_->offerState(), State::NoOffer);
        EXPECT_TRUE(screen_->isVisible()) << "the update did not run after the trial ended";
        EXPECT_EQ(screen_->pointCount(), 1);
        QTest::keyClick(screen_.get(), Qt::Key_Escape);
        break;
    }
    EXPECT_FALSE(screen_->isVisible());
    EXPECT_EQ(screen_->offerState(), State::NoOffer);
    EXPECT_FALSE(screen_->isOfferingRedo() || screen_->isOnTrial());
    switch (c.kept) {
      case Kept::Earlier:
        EXPECT_EQ(thread_->appliedCalibrationId(), earlier);
        EXPECT_EQ(calibrationOnDevice(), earlier);
        break;
      case Kept::TheRun:
        EXPECT_TRUE(thread_->isCalibrated());
        EXPECT_EQ(thread_->appliedCalibrationId(), offered);
        EXPECT_EQ(calibrationOnDevice(), offered);
        EXPECT_FALSE(savedCalibration().isEmpty()) << "the run kept was not saved";
        break;
      case Kept::Nothing:
        EXPECT_FALSE(thread_->isCalibrated());
        break;
    }
    EXPECT_EQ(device.saves, c.saves);
    QStringList told;
    for (const QList<QVariant>& message : messages) told << message[0].toString();
    ASSERT_FALSE(told.isEmpty()) << "the person was told nothing";
    EXPECT_TRUE(told.back().contains(c.told)) << told.join(" | ").toStdString();
  }
}

}  // namespace
}  // namespace ravix

namespace ravix {
namespace {

class ZuntCalUpdateEndToEnd : public ZuntCalNonBlockingTest {
 protected:
  // A run in which the simulated user looks at every target as it arrives, scored by the device.
  void calibrateLookingAtTargets() {
    runLookingAtTargets({});
    ASSERT_FALSE(screen_->isVisible()) << "the run offered to calibrate again";
    ASSERT_TRUE(thread_->isCalibrated());
  }

  // The same, except that at the visits in `awayAt` the user looks kAwayPix to the side of the
  // target (towards the middle of the screen); until the screen closes or offers to calibrate
  // again.
  static constexpr double kAwayPix = 300;
  void runLookingAtTargets(std::set<int> awayAt) {
    if (!screen_->isVisible()) startRun();
    int lastIndex = -1;
    ASSERT_TRUE(waitFor(
        [&] {
          const SondrelCalibrationTarget* target = screen_->currentTarget();
          if (target != nullptr && screen_->targetIndex() != lastIndex) {
            lastIndex = screen_->targetIndex();
            const double away =
                awayAt.contains(lastIndex) ? (target->xPercent > 50 ? -kAwayPix : kAwayPix) : 0;
            const QRect display = displayRect();
            control_->lookAt(target->xPercent * display.width() / 100.0 + away,
                             target->yPercent * display.height() / 100.0);
          }
          return !screen_->isVisible() || screen_->isOfferingRedo();
        },
        kRunDeadlineMs, "the calibration run to end"))
        << "index " << screen_->targetIndex() << " failures " << screen_->failureCount()
        << " status " << screen_->targetStatus() << " missing " << screen_->isWaitingForMissing()
        << " collecting " << screen_->isCollecting() << " moving " << screen_->isMoving()
        << " polling " << screen_->isWaitingForStatus();
  }

  // The mean of 20 valid gaze points of the device while the user looks at the point.
  QPointF gazeAt(double xPercent, double yPercent) {
    lookAt(xPercent, yPercent);
    QSignalSpy gaze(thread_.get(), &Sondrel2Thread::capturedGazePoint);
    thread_->enableGazePointSignal();
    thread_->start();
    waitFor([&] { return gaze.count() >= 20; }, 10000, "the eyes to settle");
    gaze.clear();
    QPointF sum;
    int valid = 0;
    waitFor(
        [&] {
          for (const QList<QVariant>& signal : gaze) {
            const auto point = signal.at(0).value<GazePoint>();
            if (!point.valid) continue;
            sum += QPointF(point.x, point.y);
            ++valid;
          }
          gaze.clear();
          return valid >= 20;
        },
        10000, "20 valid gaze points");
    thread_->disableGazePointSignal();
    thread_->stop();
    thread_->wait(3000);
    return valid > 0 ? sum / valid : QPointF(-1, -1);
  }

  void expectNear(QPointF gaze, double xPercent, double yPercent, const char* when) {
    const QRect display = displayRect();
    EXPECT_NEAR(gaze.x(), xPercent * display.width() / 100, 0.025 * display.width()) << when;
    EXPECT_NEAR(gaze.y(), yPercent * display.height() / 100, 0.025 * display.height()) << when;
  }
};

TEST_F(ZuntCalUpdateEndToEnd, TheUpdatesBiasIsAppliedAndStillThereAfterARestart) {
  Settings settings;
  settings.setValue("Calibration/targetTime", 0.8);
  settings.setValue("Calibration/updateTime", 0.5);
  settings.sync();
  makeScreen().scriptedScores = false;
  calibrateLookingAtTargets();
  // The person looks a little away from the centre target: the update takes that as drift.
  expectNear(gazeAt(60, 45), 60, 45, "before the update");

  makeScreen();
  screen_->show();
  screen_->onePointCalibrationUpdate();
  ASSERT_TRUE(waitFor([&] { return !screen_->isVisible(); }, 20000, "the update to end"));
  expectNear(gazeAt(60, 45), 50, 50, "after the update");

  screen_.reset();
  thread_->stopEyeTracker();
  thread_.reset();
  simReset();
  makeThread();
  ASSERT_TRUE(thread_->isCalibrated()) << "the saved calibration is loaded";
  expectNear(gazeAt(60, 45), 50, 50, "after a restart");
}

// A run the person made looking at each target is put in force as it ends, with no step more
// (the score picture is off, as by default).
TEST_F(ZuntCalUpdateEndToEnd, ARunLookedAtTargetByTargetIsPutInForceWithoutAnOffer) {
  setCalibrationType("9 Point");
  ScriptedDevice& device = makeScreen();
  device.scriptedScores = false;
  bool offered = false;
  QObject::connect(screen_.get(), &ZuntCal::resumeEyeClicks,
                   [&] { offered = offered || screen_->isOfferingRedo(); });
  calibrateLookingAtTargets();
  EXPECT_FALSE(offered);
  EXPECT_EQ(device.saves, 1);
}

// A person who looked away at two targets is shown the score picture and offered, by gaze, to
// calibrate again or keep the run; until they answer, the device keeps the calibration it had
// and its file stays as it was. Each answer in turn: unanswered (Escape, or the screen closing
// by itself) keeps the calibration in use; calibrating again makes a good one; keeping puts the
// poor run on trial, and a dwell on the trial's target puts it in force for good.
TEST_F(ZuntCalUpdateEndToEnd,
       ARunLookedAwayFromIsOfferedAgainAndTheCalibrationInUseStaysUntilTheAnswer) {
  setCalibrationType("9 Point");
  makeScreen().scriptedScores = false;
  calibrateLookingAtTargets();
  const std::set<int> lookAway{2, 6};
  enum class Answer { Escape, ByItself, Redo, Keep };
  const struct {
    const char* what;
    Answer answer;
  } cases[] = {{"Escape", Answer::Escape},
               {"left to close by itself", Answer::ByItself},
               {"calibrate again", Answer::Redo},
               {"keep it", Answer::Keep}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int inForce = thread_->appliedCalibrationId();
    const QByteArray file = savedCalibration();
    ScriptedDevice& device = makeScreen();
    device.scriptedScores = false;
    screen_->setWaitLimits(ZuntCal::kUpdateNoGazeMs, 3000);
    QSignalSpy messages(screen_.get(), &ZuntCal::displayMessage);
    ASSERT_NO_FATAL_FAILURE(runLookingAtTargets(lookAway));
    ASSERT_TRUE(screen_->isOfferingRedo()) << "the poor run closed without an offer";
    EXPECT_TRUE(screen_->isShowingScore());
    EXPECT_EQ(thread_->appliedCalibrationId(), inForce) << "the poor run was put in force";
    EXPECT_TRUE(thread_->isCalibrated());
    EXPECT_EQ(device.saves, 0);
    EXPECT_EQ(savedCalibration(), file);
    EXPECT_TRUE(screen_->eyeClicksEnabled()) << "the offer cannot be answered by gaze";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor stays hidden";
    const QRectF redo = screen_->redoButtonRect();
    const QRectF keep = screen_->keepButtonRect();
    EXPECT_TRUE(QRectF(displayRect()).contains(redo) && QRectF(displayRect()).contains(keep));
    EXPECT_GE(std::min(redo.width(), redo.height()), 100) << "a button too small to dwell on";
    // A dwell beside the buttons answers nothing.
    screen_->handleHook(displayRect().center(), 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                        HAKMAR_SOURCE_EYE);
    ASSERT_TRUE(screen_->isOfferingRedo()) << "a dwell beside the buttons answered the offer";
    EXPECT_EQ(thread_->appliedCalibrationId(), inForce);

    const auto dwellOn = [&](const QRectF& button) {
      screen_->handleHook(button.center().toPoint(), 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                          HAKMAR_SOURCE_EYE);
    };
    switch (c.answer) {
      case Answer::Escape:
        QTest::keyClick(screen_.get(), Qt::Key_Escape);
        break;
      case Answer::ByItself:
        ASSERT_TRUE(waitFor([&] { return !screen_->isVisible(); }, 20000,
                            "the unanswered offer to close by itself"));
        break;
      case Answer::Redo:
        dwellOn(redo);
        EXPECT_FALSE(screen_->isOfferingRedo());
        ASSERT_TRUE(screen_->isVisible()) << "calibrating again closed the screen";
        EXPECT_FALSE(screen_->eyeClicksEnabled()) << "the new run takes the eye clicks";
        ASSERT_NO_FATAL_FAILURE(runLookingAtTargets({}));
        break;
      case Answer::Keep:
        dwellOn(keep);
        ASSERT_TRUE(screen_->isOnTrial()) << "keeping the poor run ended the screen at once";
        EXPECT_EQ(device.saves, 0);
        dwellOn(screen_->trialTargetRect());
        break;
    }
    EXPECT_FALSE(screen_->isVisible());
    EXPECT_FALSE(screen_->isOfferingRedo());
    const bool replaced = c.answer == Answer::Redo || c.answer == Answer::Keep;
    EXPECT_EQ(thread_->appliedCalibrationId() != inForce, replaced);
    EXPECT_EQ(device.saves, replaced ? 1 : 0);
    EXPECT_EQ(savedCalibration() != file, replaced);
    if (!replaced) {
      ASSERT_FALSE(messages.isEmpty());
      EXPECT_TRUE(messages.back()[0].toString().contains("not put in force"))
          << messages.back()[0].toString().toStdString();
    }
    EXPECT_TRUE(thread_->isCalibrated());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
  }
}

}  // namespace
}  // namespace ravix
