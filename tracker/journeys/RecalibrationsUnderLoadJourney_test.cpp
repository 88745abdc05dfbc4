// A person who uses only their eyes calibrates again and again on a busy machine (two cores shared
// with four busy loops, Vistrel, the simulated person and the calibration driver on them too).
// Each calibration, started by a dwell on Calibrate in the main view, ends with the calibration
// written to the person's file and its score in Vistrel's log, or with the log saying why not:
// - on the tracker's own screen of 16 targets; an accepted calibration shows the Eye Tools panel,
//   where Home brings the main view back for the next. Afterwards the cursor follows the gaze at
//   points between the targets within 0.35 degrees in the median, and after each of 30 large
//   jumps of the gaze it reaches the point looked at within 0.6 s;
// - with the animated calibration program Tarnwell (feature flag AC302, a new user's setting),
//   which has the tracker save what it applied; a dwell that clicks Calibrate again before its
//   window shows starts no second Tarnwell over the first.
// A target the eyes were not found for (the camera stalled by the busy machine) is tried again
// from its error dialog, as the person would. A calibration once ran through all its targets and
// then wrote nothing, said nothing and logged nothing; the person looked 24-27 px inside the
// targets the screen's edge cut, so each calibration was fitted to points they never looked at; and
// the cursor came up to a second late after a large jump of the gaze.
//
// They load two cores and play their calibrations in real time, so they run alone (RUN_SERIAL):
// ten calibrations of the own screen (about eight minutes with the measurements), three of
// Tarnwell's (about five). MORVANE_JOURNEY_CALIBRATIONS=<n> makes n of them.
#include <QFile>
#include <QRegularExpression>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "BusyCores.h"
#include "DriverMeasurement.h"
#include "SimulatedUserPriority.h"
#include "TrackerJourney.h"

namespace vistrel::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::BusyCores;
using eyesim::journey::pollUntil;

constexpr int kCalibrations = 10;
constexpr int kTarnwellCalibrations = 3;  // each takes a minute and a half here
constexpr double kMedianLimitDeg = 0.35;
constexpr int kReachLooks = 30;
constexpr double kReachLimitMs = 600.0;
constexpr int kHomeRow = 1;
constexpr int kHomeColumn = 4;

// Dwell clicking as the journeys' user, with 16 calibration targets; the tracker's own screen
// (AC302 false) or Tarnwell (the default).
constexpr const char* kOwnScreenSettings =
    "[Calibration_Style] 2\n"
    "[AC302] false\n"
    "[Click_Method] 2\n"
    "[Dwell_Time] 15\n"
    "[Dwell_BoxSize] 18\n";
constexpr const char* kTarnwellSettings =
    "[Calibration_Style] 2\n"
    "[Click_Method] 2\n"
    "[Dwell_Time] 15\n"
    "[Dwell_BoxSize] 18\n";

int calibrationsToMake(int byDefault) {
  bool ok = false;
  const int wanted = qEnvironmentVariableIntValue("MORVANE_JOURNEY_CALIBRATIONS", &ok);
  return ok && wanted > 0 ? wanted : byDefault;
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RecalibrationJourney : public TrackerJourney {
 protected:
  // Starts Vistrel with `settings` on the busy cores.
  void beginBusy(const std::string& name, const char* settings) {
    std::string whyNot;
    ASSERT_TRUE(busy_.ok(&whyNot)) << whyNot;
    TrackerJourneySetup setup;
    setup.vistrel.userSettings = settings;
    ASSERT_NO_FATAL_FAILURE(begin(name, setup));
    mainWindow_ = vistrel().mainWindowRect();
    ASSERT_TRUE(mainWindow_) << situation();
  }

  // One calibration: a dwell on Calibrate in the main view until `screen` (the calibration's
  // window) shows, the calibration driver following its targets, and then the log's line that
  // matches `saved`, which must come, with the person's file rewritten.
  void calibrate(const std::string& which, const std::string& screen,
                 const QRegularExpression& saved) {
    const QString calibration = vistrel().calibrationPath();
    const QByteArray before = fileBytes(calibration);
    const qsizetype logBefore = vistrel().logText().size();
    const auto buttons = mainView();
    ASSERT_TRUE(buttons) << which;
    QProcess driver;
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    driver.start(binFolder() + QStringLiteral("/eyesim-calibration-driver"), {"--seconds", "300"});
    ASSERT_TRUE(driver.waitForStarted(10'000)) << "the calibration driver did not start";
    test::FavourTheSimulatedUser(driver);
    ASSERT_STEP(dwellOn("Calibrate for " + which, buttons->calibrate,
                        windowSign("the calibration's window", screen)));
    // The end as the log tells it: saved, not saved, or the end of the calibration program this
    // calibration started (a moment after which a calibration it applied has been saved).
    const QRegularExpression programStarted(
        QStringLiteral("Calibration started: Tarnwell \\(process ([0-9]+)\\)"));
    std::optional<Clock::time_point> programEndSeen;
    QString said;
    // A target the eyes were not found for (a busy machine may stall the camera through it)
    // opens the error dialog: the person dwells on its Try Again and looks at the target again.
    const QRegularExpression targetFailed(QStringLiteral(
        "the eyes were not found for the target at \\(([0-9]+), ([0-9]+)\\); the error dialog"));
    int answered = 0;
    bool ended = false;
    const auto deadline = Clock::now() + 240s;
    while (!ended && Clock::now() < deadline) {
      int failed = 0;
      QRegularExpressionMatch lastFailed;
      ended = pollUntil(
          [&] {
            said = vistrel().logText().mid(logBefore);
            const auto start = programStarted.match(said);
            if (!programEndSeen && start.hasMatch() &&
                said.contains(QStringLiteral("Tarnwell (process ") + start.captured(1) +
                              QStringLiteral(") ended"))) {
              programEndSeen = Clock::now();
            }
            failed = 0;
            for (auto it = targetFailed.globalMatch(said); it.hasNext(); ++failed) {
              lastFailed = it.next();
            }
            return failed > answered || saved.match(said).hasMatch() ||
                   said.contains(QStringLiteral("Calibration not saved")) ||
                   (programEndSeen && Clock::now() - *programEndSeen > 5s) || vistrel().hasEnded();
          },
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()), 200ms);
      if (!ended || failed <= answered) break;
      answered = failed;
      ended = false;
      ASSERT_NO_FATAL_FAILURE(tryAgain(which));
      person().lookAt(lastFailed.captured(1).toDouble(), lastFailed.captured(2).toDouble());
    }
    driver.kill();
    driver.waitForFinished(5000);
    ASSERT_TRUE(ended) << "waited 240 s for " << which << " to end and Vistrel's log to say so ("
                       << busy_.describe() << "); the log since it began:\n"
                       << said.toStdString() << situation();
    ASSERT_TRUE(saved.match(said).hasMatch()) << which << " was not saved with its score ("
                                              << busy_.describe() << "); the log since it began:\n"
                                              << said.toStdString() << situation();
    EXPECT_NE(fileBytes(calibration), before)
        << which << ": the log says it was saved, but " << calibration.toStdString()
        << " holds what it held before" << situation();
    person().note("see " + which + " saved", saved.match(said).captured(0).toStdString());
    ASSERT_TRUE(pollUntil([&] { return !vistrel().windowRect(screen).has_value(); }, 30s, 200ms))
        << "the calibration's window stays after " << which << situation();
    // A calibration program has ended too before the person calibrates again (until then
    // Calibrate is ignored).
    const auto start = programStarted.match(said);
    if (start.hasMatch()) {
      const QString end =
          QStringLiteral("Tarnwell (process ") + start.captured(1) + QStringLiteral(") ended");
      ASSERT_TRUE(
          pollUntil([&] { return vistrel().logText().mid(logBefore).contains(end); }, 60s, 200ms))
          << "waited 60 s for Vistrel's log to say that Tarnwell ended after " << which
          << situation();
    }
  }

  // A dwell on the error dialog's Try Again, the first button of its bottom row, until the dialog
  // goes.
  void tryAgain(const std::string& which) {
    std::optional<PixelRect> dialog;
    ASSERT_TRUE(
        pollUntil([&] { return (dialog = vistrel().windowRect("Calibration Error")).has_value(); },
                  20s, 200ms))
        << "the log says a target failed in " << which << ", but no error dialog shows"
        << situation();
    std::vector<PixelRect> buttons;
    pollUntil([&] { return !(buttons = findButtonsOnScreen(person().screen(), *dialog)).empty(); },
              10s, 200ms);
    ASSERT_FALSE(buttons.empty()) << "the person sees no button in the error dialog at "
                                  << rectText(*dialog) << situation();
    PixelRect first = buttons.back();
    for (const PixelRect& button : buttons) {
      if (button.yPix + button.heightPix / 2 >= first.yPix && button.xPix < first.xPix) {
        first = button;
      }
    }
    ASSERT_STEP(dwellOn("Try Again in the error dialog of " + which, first,
                        windowGoneSign("the error dialog", "Calibration Error")));
  }

  BusyCores busy_;  // before Vistrel starts, so that it runs on the busy cores too
  std::optional<PixelRect> mainWindow_;
};

TEST_F(RecalibrationJourney, EveryCalibrationOfTheOwnScreenByDwellIsSavedWithItsScore) {
  ASSERT_NO_FATAL_FAILURE(beginBusy("recalibrations-under-load", kOwnScreenSettings));
  const QRegularExpression saved(
      QStringLiteral("Calibration saved in .*: score left [0-9.]+ mm, right [0-9.]+ mm"));
  const int count = calibrationsToMake(kCalibrations);
  for (int run = 1; run <= count; ++run) {
    const std::string which = "calibration " + std::to_string(run) + " of " + std::to_string(count);
    ASSERT_NO_FATAL_FAILURE(calibrate(which, "Calibration", saved));
    // The accepted calibration shows the Eye Tools panel; Home brings the main view back.
    std::optional<PixelRect> panel;
    ASSERT_TRUE(pollUntil(
        [&] {
          panel = vistrel().mainWindowRect();
          return panel && inLowerRightCorner(*panel, *mainWindow_);
        },
        30s, 200ms))
        << "waited 30 s for the Eye Tools panel after " << which << situation();
    if (run == count) break;
    std::optional<PixelRect> back;
    ASSERT_STEP(dwellOn("Home in Eye Tools", eyeToolsCell(*panel, kHomeRow, kHomeColumn),
                        {"the main view back, as large as it first was", [&] {
                           back = vistrel().mainWindowRect();
                           return back && back->widthPix == mainWindow_->widthPix &&
                                  back->heightPix == mainWindow_->heightPix;
                         }}));
  }
  rest();

  std::string report;
  const auto between = measureBetween(&report);
  std::printf("%s", report.c_str());
  ASSERT_TRUE(between) << "the driver gave no accuracy:\n" << report << situation();
  EXPECT_LE(between->medianDeg, kMedianLimitDeg)
      << "the cursor strays from the gaze between the targets (" << busy_.describe() << "):\n"
      << report;
  const auto slowest = measureSlowestReach(kReachLooks, &report);
  std::printf("%s", report.c_str());
  ASSERT_TRUE(slowest) << "the cursor did not reach every look (" << busy_.describe() << "):\n"
                       << report << situation();
  EXPECT_LE(*slowest, kReachLimitMs)
      << "the cursor came late after a large jump of the gaze (" << busy_.describe() << "):\n"
      << report;
}

TEST_F(RecalibrationJourney, EveryAnimatedCalibrationByDwellIsSavedWithItsScore) {
  ASSERT_NO_FATAL_FAILURE(beginBusy("tarnwell-recalibrations-under-load", kTarnwellSettings));
  const QRegularExpression saved(QStringLiteral(
      "Client calibration applied: Calibration saved in .*: score left [0-9.]+ mm, right [0-9.]+ "
      "mm"));
  const int count = calibrationsToMake(kTarnwellCalibrations);
  for (int run = 1; run <= count; ++run) {
    const std::string which =
        "Tarnwell's calibration " + std::to_string(run) + " of " + std::to_string(count);
    ASSERT_NO_FATAL_FAILURE(calibrate(which, "Tarnwell", saved));
  }
}

}  // namespace
}  // namespace vistrel::journeys
