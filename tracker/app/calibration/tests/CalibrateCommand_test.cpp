// Tests of the Calibrate command: Tarnwell first when AC302 is set, the own calibration as the
// fallback, files and eye control untouched unless the calibration finished, and a finished
// calibration that a full disk keeps out of its file told to the person.
#include "CalibrateCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeCalibrationEngine.h"
#include "FileSizeLimit.h"
#include "Log.h"
#include "TempDataFolder.h"

namespace vistrel {
namespace {

// A host that records each call the command makes and answers with scripted values. Each case can
// then count Tarnwell starts, calibration screens, acceptances, eye measurements and what the
// person was told.
class ScriptedMainDialog : public CalibrateCommandHost {
 public:
  bool programStarts = true;
  int screenEndCode = kCalibrationFinished;
  std::vector<std::filesystem::path> started;
  std::vector<CalibrationSetup> screens;
  int measured = 0;
  int accepted = 0;

  void MeasureEyes() override { ++measured; }
  bool StartProgram(const std::filesystem::path& program) override {
    started.push_back(program);
    return programStarts;
  }
  int RunCalibrationScreen(const CalibrationSetup& setup) override {
    screens.push_back(setup);
    return screenEndCode;
  }
  void CalibrationAccepted() override { ++accepted; }
  void CalibrationNotSaved(const std::filesystem::path& file) override { notSaved.push_back(file); }
  // Both eyes count, with scores 1.24 and 3.0. The log prints them to one decimal, as "1.2 mm" and
  // "3.0 mm".
  EyeScores AppliedScores() override { return {1.24, 3.0, true, true}; }
  void CalibrationNotStarted(const std::string& why) override { toldNotStarted.push_back(why); }
  std::vector<std::filesystem::path> notSaved;
  std::vector<std::string> toldNotStarted;
};

TEST(CalibrateCommandTest, TarnwellRunsWhenSetAndStartableElseTheOwnScreenDecidesWhatIsSaved) {
  using Mode = CalibrationStartMode;
  struct Case {
    const char* name;
    Mode mode;
    bool ac302;
    bool programStarts;
    int screenEndCode;  // -1: set-up failed
    CalibrateOutcome outcome;
    int tarnwellStarts;
    int screens;
    int accepted;
    // What the log says at the end (nothing when the own screen did not run).
    const char* logged;
  };
  // With AC302 and a program that starts, Tarnwell replaces the own screen: no screen runs,
  // nothing is written and the log names no calibration. A remote message never starts Tarnwell,
  // even with AC302 set, and never accepts the calibration into eye control.
  const Case cases[] = {
      {"AC302, Tarnwell starts", Mode::kCalibrateButton, true, true, 4,
       CalibrateOutcome::kTarnwellStarted, 1, 0, 0, nullptr},
      {"AC302, Tarnwell missing", Mode::kCalibrateButton, true, false, 4, CalibrateOutcome::kSaved,
       1, 1, 1, "Calibration saved in /data/Calibration_Ann.cal: score left 1.2 mm, right 3.0 mm"},
      {"own screen finished", Mode::kCalibrateButton, false, true, 4, CalibrateOutcome::kSaved, 0,
       1, 1, "Calibration saved in /data/Calibration_Ann.cal: score left 1.2 mm, right 3.0 mm"},
      {"own screen cancelled", Mode::kCalibrateButton, false, true, 2, CalibrateOutcome::kNotSaved,
       0, 1, 0, "Calibration not saved: cancelled"},
      {"own screen quit", Mode::kCalibrateButton, false, true, 11, CalibrateOutcome::kNotSaved, 0,
       1, 0, "Calibration not saved: quit"},
      {"own screen set-up failed", Mode::kCalibrateButton, false, true, -1,
       CalibrateOutcome::kNotSaved, 0, 1, 0,
       "Calibration not saved: the calibration screen could not be set up"},
      {"remote message: no Tarnwell, no eye control", Mode::kRemoteMessage, true, true, 4,
       CalibrateOutcome::kSaved, 0, 1, 0,
       "Calibration saved in /data/Calibration_Ann.cal: score left 1.2 mm, right 3.0 mm"},
      {"remote message cancelled", Mode::kRemoteMessage, true, true, 2, CalibrateOutcome::kNotSaved,
       0, 1, 0, "Calibration not saved: cancelled"},
  };
  for (const Case& c : cases) {
    CalibrateCommandSettings settings;
    settings.startTarnwell = c.ac302;
    settings.programFolder = "/opt/vistrel/bin";
    settings.user = "Ann";
    // Set in the settings so that the check of each screen's set-up proves the command passes it
    // through unchanged, apart from the mode.
    settings.setup.targetDurationMs = 1500.0;
    ScriptedMainDialog dialog;
    dialog.programStarts = c.programStarts;
    dialog.screenEndCode = c.screenEndCode;
    test::FakeCalibrationEngine engine;
    test::RecordingDeviceFiles device;
    // A fake engine and recording device files on "/data", so no file is written. The paths they
    // record are the ones the expectations after the run compare.
    const UserCalibrations calibrations("/data", engine, device);
    const test::TempDataFolder logFolder;
    // The process log is shared by the whole program. Each case points it at its own fresh folder
    // so it reads only its own lines. Clearing the folder right after the read stops later writes
    // from going to a folder removed at the end of the iteration.
    ProcessLog().SetFolder(logFolder.path());

    EXPECT_EQ(RunCalibrateCommand(settings, c.mode, calibrations, dialog), c.outcome) << c.name;
    const std::string log = test::ReadFileBytes(logFolder / "Log.txt");
    ProcessLog().SetFolder({});
    if (c.logged != nullptr) {
      EXPECT_NE(log.find(c.logged), std::string::npos)
          << c.name << ": the log does not say \"" << c.logged << "\":\n"
          << log;
    } else {
      // When the own screen did not run, not even a line mentioning "Calibration" may appear.
      EXPECT_EQ(log.find("Calibration"), std::string::npos) << c.name << ":\n" << log;
    }
    // A button calibration that could not start is told to the person, who asked for one.
    EXPECT_EQ(dialog.toldNotStarted.size(),
              c.screenEndCode == -1 && c.mode == Mode::kCalibrateButton ? 1u : 0u)
        << c.name;
    EXPECT_EQ(static_cast<int>(dialog.started.size()), c.tarnwellStarts) << c.name;
    for (const auto& program : dialog.started) {
      // The program started is the settings' program folder plus "Tarnwell/Tarnwell".
      EXPECT_EQ(program, "/opt/vistrel/bin/Tarnwell/Tarnwell") << c.name;
    }
    ASSERT_EQ(static_cast<int>(dialog.screens.size()), c.screens) << c.name;
    for (const auto& screen : dialog.screens) {
      EXPECT_EQ(screen.mode, c.mode) << c.name;
      EXPECT_DOUBLE_EQ(screen.targetDurationMs, 1500.0) << c.name;
    }
    // Only kSaved writes anything. It makes exactly one engine write of Calibration_Ann.cal with
    // tag 1017 and one device save of SondrelCalibration_Ann.cal. Every other outcome touches
    // neither file.
    const bool saved = c.outcome == CalibrateOutcome::kSaved;
    EXPECT_EQ(engine.written, saved
                                  ? std::vector<std::filesystem::path>{"/data/Calibration_Ann.cal"}
                                  : std::vector<std::filesystem::path>{})
        << c.name;
    EXPECT_EQ(engine.writtenTags,
              saved ? std::vector<std::int32_t>{1017} : std::vector<std::int32_t>{})
        << c.name;
    EXPECT_EQ(device.saved,
              saved ? std::vector<std::filesystem::path>{"/data/SondrelCalibration_Ann.cal"}
                    : std::vector<std::filesystem::path>{})
        << c.name;
    EXPECT_EQ(dialog.accepted, c.accepted) << c.name;
    // Eyes are measured once for every button calibration, even when Tarnwell started or the
    // screen could not be set up. They are never measured for a remote message.
    EXPECT_EQ(dialog.measured, c.mode == Mode::kCalibrateButton ? 1 : 0) << c.name;
  }
}

// The exchange library's engine writes the user's file; on a full disk the calibration is in
// force all the same, the old file stays whole and the person is told which file was not
// written. With room again, the next calibration is saved and nothing is told.
TEST(CalibrateCommandTest, ACalibrationAFullDiskKeepsFromItsFileIsToldToThePerson) {
  test::TempDataFolder folder;
  // The exchange library's real engine, so the file in the temporary folder is truly written and
  // the size limit can make the write fail.
  ExchangeCalibrationEngine engine;
  test::RecordingDeviceFiles device;
  const UserCalibrations calibrations(folder.path(), engine, device);
  const std::filesystem::path file = calibrations.File("Ann");
  // A first save with room gives a non-empty file, which the failed save must leave byte for byte
  // as it was.
  ASSERT_TRUE(calibrations.SaveOwn("Ann")) << "the first save, with room on the disk";
  const std::string before = test::ReadFileBytes(file);
  ASSERT_FALSE(before.empty());

  CalibrateCommandSettings settings;
  settings.startTarnwell = false;
  settings.user = "Ann";
  ScriptedMainDialog dialog;
  // Starts at kSaved, which differs from the expected kSaveFailed. A run that set nothing cannot
  // meet the expectation.
  CalibrateOutcome outcome = CalibrateOutcome::kSaved;
  {
    // The limit lasts only for this block, so the second run after it has room again. The active
    // check stops the test if the limit could not be set, since the failed save would then never
    // happen.
    const test::FileSizeLimit fullDisk(16);
    ASSERT_TRUE(fullDisk.active());
    outcome =
        RunCalibrateCommand(settings, CalibrationStartMode::kCalibrateButton, calibrations, dialog);
  }
  EXPECT_EQ(outcome, CalibrateOutcome::kSaveFailed);
  EXPECT_EQ(dialog.notSaved, std::vector<std::filesystem::path>{file});
  // A write that fails does not undo the acceptance. The calibration stays in force and only its
  // file is missing.
  EXPECT_EQ(dialog.accepted, 1) << "the calibration is in force all the same";
  EXPECT_EQ(test::ReadFileBytes(file), before) << "the old file was changed";

  // A fresh dialog, so the file named by the failed run cannot count as told in the successful
  // one.
  ScriptedMainDialog again;
  EXPECT_EQ(
      RunCalibrateCommand(settings, CalibrationStartMode::kCalibrateButton, calibrations, again),
      CalibrateOutcome::kSaved);
  EXPECT_TRUE(again.notSaved.empty());
}

}  // namespace
}  // namespace vistrel
