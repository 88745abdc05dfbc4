// Tests of the calibration screen's rules with a scripted engine: target order, automatic
// redos, the score and error dialogs, the longer retry duration and the end codes; and, with the
// exchange library's engine, that a target is published for every sample the engine takes.
#include "CalibrationRun.h"

#include <SondrelAPI.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FakeCalibrationEngine.h"

namespace vistrel {
namespace {

using test::FakeCalibrationEngine;

// Plays the screen: a shown target is sampled at once; the dialogs answer from scripts.
class ScriptedScreen : public CalibrationRunHost {
 public:
  CalibrationRun* run = nullptr;
  std::vector<int> errorAnswers;
  std::vector<int> scoreAnswers;
  int errorDialogs = 0;
  int scoreDialogs = 0;
  int endCode = -1;
  int ends = 0;

  void ShowTarget(LPoint) override { run->BeginSampling(); }
  void TargetOnScreen(bool, LPoint) override {}
  int RunErrorDialog() override { return Answer(errorAnswers, errorDialogs++, kCalibrationQuit); }
  int RunScoreDialog() override {
    return Answer(scoreAnswers, scoreDialogs++, kCalibrationCancelled);
  }
  void End(int code) override {
    endCode = code;
    ++ends;
  }

 private:
  static int Answer(const std::vector<int>& answers, int call, int otherwise) {
    return call < static_cast<int>(answers.size()) ? answers[call] : otherwise;
  }
};

constexpr double kDurationMs = 1000.0;

struct Calibration {
  FakeCalibrationEngine engine;
  ScriptedScreen screen;
  CalibrationRun run{engine, screen};

  explicit Calibration(CalibrationStartMode mode) {
    screen.run = &run;
    CalibrationSetup setup;
    setup.mode = mode;
    setup.targetDurationMs = kDurationMs;
    ok = run.SetUp(setup, 36);
  }
  void RunToEnd() {
    run.Start();
    for (int pass = 0; pass < 1000 && !run.ended(); ++pass) run.TimerPass();
  }
  int LongerSamplings() const {
    int longer = 0;
    for (const auto& s : engine.sampled) longer += s.durationMs > kDurationMs ? 1 : 0;
    return longer;
  }
  bool ok = false;
};

TEST(CalibrationRunTest, StartModeAndScoreDecideRedosScoreDialogAndEndCode) {
  using Mode = CalibrationStartMode;
  struct Case {
    const char* name;
    Mode mode;
    std::vector<std::pair<double, double>> scores;
    std::vector<int> scoreAnswers;
    int endCode;
    int redos;
    int scoreDialogs;
    int longerSamplings;
  };
  const Case cases[] = {
      {"button, good score", Mode::kCalibrateButton, {{8.0, 9.0}}, {}, 4, 0, 0, 0},
      {"button, exactly 20 mm is good", Mode::kCalibrateButton, {{20.0, 20.0}}, {}, 4, 0, 0, 0},
      {"button, poor left fixed by one redo",
       Mode::kCalibrateButton,
       {{25.0, 5.0}, {15.0, 5.0}},
       {},
       4,
       1,
       0,
       0},
      {"button, poor left stays: dialog, Done",
       Mode::kCalibrateButton,
       {{25.0, 5.0}},
       {4},
       4,
       3,
       1,
       0},
      {"button, poor right stays: dialog, Cancel",
       Mode::kCalibrateButton,
       {{5.0, 30.0}},
       {2},
       2,
       3,
       1,
       0},
      {"button, improve once then Done", Mode::kCalibrateButton, {{25.0, 5.0}}, {6, 4}, 4, 3, 2, 1},
      {"settings page, good score: dialog anyway",
       Mode::kSettingsPage,
       {{5.0, 5.0}},
       {4},
       4,
       0,
       1,
       0},
      {"settings page, poor score: no automatic redo",
       Mode::kSettingsPage,
       {{40.0, 5.0}},
       {2},
       2,
       0,
       1,
       0},
      {"remote, poor score stays: redos, no dialog",
       Mode::kRemoteMessage,
       {{25.0, 25.0}},
       {},
       4,
       3,
       0,
       0},
      {"remote, good score", Mode::kRemoteMessage, {{1.0, 1.0}}, {}, 4, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Calibration calibration(c.mode);
    calibration.engine.scores = c.scores;
    calibration.screen.scoreAnswers = c.scoreAnswers;
    ASSERT_TRUE(calibration.ok) << c.name;
    calibration.RunToEnd();
    EXPECT_EQ(calibration.screen.endCode, c.endCode) << c.name;
    EXPECT_EQ(calibration.screen.ends, 1) << c.name;
    EXPECT_EQ(calibration.run.redoCount(), c.redos) << c.name;
    EXPECT_EQ(calibration.screen.scoreDialogs, c.scoreDialogs) << c.name;
    EXPECT_EQ(calibration.LongerSamplings(), c.longerSamplings) << c.name;
    EXPECT_EQ(calibration.engine.finished, c.endCode == kCalibrationFinished) << c.name;
    EXPECT_EQ(calibration.engine.sampled.size(), 9u + c.redos + c.longerSamplings) << c.name;
  }
}

TEST(CalibrationRunTest, TargetsAreSampledInIndexOrderAndRedosNeverRepeatTheTargetJustRedone) {
  Calibration calibration(CalibrationStartMode::kCalibrateButton);
  calibration.engine.scores = {{25.0, 5.0}};
  calibration.screen.scoreAnswers = {4};
  calibration.RunToEnd();
  std::vector<std::uint32_t> order;
  for (const auto& s : calibration.engine.sampled) order.push_back(s.index);
  // Nine targets in order, then the worst (2), the worst but 2 (5), then 2 again.
  EXPECT_EQ(order, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 2, 5, 2}));
  ASSERT_EQ(calibration.run.targets().size(), 9u);
  EXPECT_EQ(calibration.run.targets()[3], (LPoint{130, 200}));
}

TEST(CalibrationRunTest, TryAgainSamplesTheSameTargetOnceForLongerAndQuitEndsWithQuit) {
  Calibration again(CalibrationStartMode::kCalibrateButton);
  again.engine.failingAttempts = {3};  // the fourth target fails once
  again.screen.errorAnswers = {kCalibrationTryAgain};
  again.RunToEnd();
  ASSERT_GE(again.engine.sampled.size(), 6u);
  EXPECT_EQ(again.engine.sampled[4].index, 3u);
  EXPECT_DOUBLE_EQ(again.engine.sampled[4].durationMs, 1.5 * kDurationMs);
  EXPECT_EQ(again.engine.sampled[5].index, 4u);
  EXPECT_DOUBLE_EQ(again.engine.sampled[5].durationMs, kDurationMs);
  EXPECT_EQ(again.screen.endCode, kCalibrationFinished);

  // Quit, and an error dialog closed any other way (Enter, Escape: code 0 or 2), end the screen
  // as Quit and leave the calibration unfinished.
  for (int answer : {kCalibrationQuit, 0, 2}) {
    Calibration quit(CalibrationStartMode::kCalibrateButton);
    quit.engine.failingAttempts = {0};
    quit.screen.errorAnswers = {answer};
    quit.RunToEnd();
    EXPECT_EQ(quit.screen.endCode, kCalibrationQuit) << "error dialog answer " << answer;
    EXPECT_EQ(quit.engine.sampled.size(), 1u) << "error dialog answer " << answer;
    EXPECT_FALSE(quit.engine.finished) << "error dialog answer " << answer;
  }
}

TEST(CalibrationRunTest, SetUpFailsWhenTheEngineRefusesAndEscapeCancels) {
  Calibration refused(CalibrationStartMode::kCalibrateButton);
  refused.engine.refuseInitialize = true;
  CalibrationSetup setup;
  EXPECT_FALSE(refused.run.SetUp(setup, 36));

  Calibration cancelled(CalibrationStartMode::kCalibrateButton);
  cancelled.run.Start();
  cancelled.run.TimerPass();
  cancelled.run.Cancel();
  cancelled.run.TimerPass();
  EXPECT_EQ(cancelled.screen.endCode, kCalibrationCancelled);
  EXPECT_EQ(cancelled.screen.ends, 1);
  EXPECT_FALSE(cancelled.engine.finished);
}

// The device library's calibration as a script: targets in percent, calls recorded.
class ScriptedDevice : public DeviceCalibration {
 public:
  bool refuse = false;
  std::vector<std::pair<std::uint32_t, double>> collected;
  std::vector<std::uint32_t> finishedAt;

  bool SetUp(CalibrationStyle, std::int32_t widthPix, std::int32_t heightPix,
             std::vector<LPoint>& targets) override {
    if (refuse) return false;
    const double percent[][2] = {{10.0, 10.0}, {50.0, 50.0}, {90.0, 33.3}};
    targets.clear();
    for (const auto& p : percent) {
      targets.push_back({static_cast<std::int32_t>(widthPix * p[0] / 100),
                         static_cast<std::int32_t>(heightPix * p[1] / 100)});
    }
    return true;
  }
  void CalibrateTarget(std::uint32_t index, double durationMs) override {
    collected.emplace_back(index, durationMs);
  }
  void Finish(std::uint32_t lastIndex) override { finishedAt.push_back(lastIndex); }
  bool Save(const std::filesystem::path&) override { return true; }
  bool AddBias(std::span<const DeviceEyeBias>) override { return false; }
};

TEST(CalibrationRunTest,
     WithTheDeviceLibraryItsTargetsAreUsedItCollectsEachTargetAndIsFinishedLast) {
  for (const int endCode : {kCalibrationFinished, kCalibrationQuit}) {
    FakeCalibrationEngine engine;
    ScriptedScreen screen;
    ScriptedDevice device;
    CalibrationRun run(engine, screen, &device);
    screen.run = &run;
    CalibrationSetup setup;
    setup.targetDurationMs = kDurationMs;
    if (endCode == kCalibrationQuit) engine.failingAttempts = {2};
    ASSERT_TRUE(run.SetUp(setup, 36, {1280, 1024}));
    EXPECT_EQ(run.targets(), (std::vector<LPoint>{{128, 102}, {640, 512}, {1152, 340}}));
    run.Start();
    for (int pass = 0; pass < 1000 && !run.ended(); ++pass) run.TimerPass();

    EXPECT_EQ(screen.endCode, endCode);
    ASSERT_EQ(device.collected.size(), engine.sampled.size()) << "end code " << endCode;
    for (std::size_t i = 0; i < device.collected.size(); ++i) {
      EXPECT_EQ(device.collected[i].first, engine.sampled[i].index);
      EXPECT_DOUBLE_EQ(device.collected[i].second, engine.sampled[i].durationMs);
    }
    EXPECT_EQ(device.finishedAt, endCode == kCalibrationFinished ? std::vector<std::uint32_t>{2}
                                                                 : std::vector<std::uint32_t>{})
        << "end code " << endCode;
  }

  FakeCalibrationEngine engine;
  ScriptedScreen screen;
  ScriptedDevice refusing;
  refusing.refuse = true;
  CalibrationRun run(engine, screen, &refusing);
  EXPECT_FALSE(run.SetUp(CalibrationSetup{}, 36, {1280, 1024}));
  EXPECT_FALSE(engine.initialized) << "the engine is not started when the device refuses";
}

// The screen as the user sees it: the target it publishes, and the dialogs it was asked to run.
class PublishingScreen : public CalibrationRunHost {
 public:
  std::optional<LPoint> published;
  int errorDialogs = 0;
  int endCode = -1;

  void ShowTarget(LPoint) override {}
  void TargetOnScreen(bool onScreen, LPoint position) override {
    published = onScreen ? std::optional<LPoint>(position) : std::nullopt;
  }
  int RunErrorDialog() override {
    ++errorDialogs;
    return kCalibrationQuit;
  }
  int RunScoreDialog() override { return kCalibrationCancelled; }
  void End(int code) override { endCode = code; }
};

// One frame of a user who looks at the published target, each eye's vector a linear function of
// the point looked at; no eye data while no target is published.
CalibrationImageData FrameOfAUserLookingAt(const std::optional<LPoint>& target) {
  CalibrationImageData data{};
  if (!target) return data;
  const double x = target->x - 640.0;
  const double y = target->y - 512.0;
  data.left = {x / 1000.0, y / 1000.0, true, {}};
  data.right = {x / 1300.0, y / 1300.0, true, {}};
  return data;
}

// A busy machine delays the screen's timer pass past the target's whole sampling time: the
// frames the engine samples meanwhile must already find the target published, or the target
// closes without eye data and the error dialog waits for a user who did look at the screen.
TEST(CalibrationRunTest, EveryTargetIsPublishedFromTheMomentItsSamplingStarts) {
  ASSERT_TRUE(CreateNamedMutex()) << "this test plays the tracker";
  // Without the screen's size the engine's score is poor and the run redoes targets.
  ASSERT_GT(Display_GetSizeXPix(), 0) << "the engine scores on the X display's screen";
  constexpr double kShortDurationMs = 50.0;
  ExchangeCalibrationEngine engine;
  PublishingScreen screen;
  CalibrationRun run(engine, screen);
  CalibrationSetup setup;
  setup.style = CalStyle_FivePoint;
  setup.mode = CalibrationStartMode::kRemoteMessage;
  setup.targetDurationMs = kShortDurationMs;
  ASSERT_TRUE(run.SetUp(setup, 36, {1280, 1024}));
  run.Start();
  run.TimerPass();  // the first target is shown

  for (std::size_t target = 0; target < run.targets().size() && !run.ended(); ++target) {
    run.BeginSampling();  // the user had the time to find it
    // The frame thread goes on while the user interface is held up for twice the sampling time.
    Calibrate_SendImageData(FrameOfAUserLookingAt(screen.published));
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(2 * kShortDurationMs));
    Calibrate_SendImageData(FrameOfAUserLookingAt(screen.published));
    run.TimerPass();  // the late pass: the target closed, the next one is shown
    EXPECT_FALSE(screen.published.has_value()) << "target " << target << " stays published";
  }
  EXPECT_TRUE(run.ended());

  EXPECT_EQ(screen.errorDialogs, 0) << "a target closed without the user's eye data";
  EXPECT_EQ(screen.endCode, kCalibrationFinished);
  engine.Uninitialize();
}

}  // namespace
}  // namespace vistrel
