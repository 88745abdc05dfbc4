// The Calibration page: the distance edit as the user types into it, the target time's grid and
// limits, the out-of-range distance question, the scores of a user without a calibration, and
// calibrating from the page for a user who is not the current one, with the frame thread parked
// around every swap of calibrations and running while the calibration screen collects.
#include "SettingsPage_Calibration.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FakeCalibrationEngine.h"
#include "SettingsPagesFixture.h"
#include "UpDownControl.h"

namespace vistrel {
namespace {

using test::SettingsPagesTest;

TEST(DistanceTextTest, OnlyDigitsAndTheFirstPointStayAndTheCaretKeepsItsPlace) {
  struct Case {
    const char* typed;
    int caret;
    const char* kept;
    int removedBeforeCaret;
  };
  const Case cases[] = {
      {"12a", 3, "12", 1}, {"12.5.", 5, "12.5", 1}, {"a1b2", 1, "12", 1}, {"55.0 cm", 7, "55.0", 3},
      {"", 0, "", 0},      {"1.2.3", 2, "1.23", 0}, {"-4e2", 4, "42", 2},
  };
  for (const Case& c : cases) {
    const DistanceTextFilter filtered = FilterDistanceText(c.typed, c.caret);
    EXPECT_EQ(filtered.text, c.kept) << c.typed;
    EXPECT_EQ(filtered.removedBeforeCaret, c.removedBeforeCaret) << c.typed;
  }
}

TEST(DistanceTextTest, TheRestartIsAskedForOnlyBeyondTenCentimetres) {
  struct Case {
    float distanceCm;
    double setUpCm;
    bool outOfRange;
  };
  for (const Case c : {Case{60.0f, 50.0, false}, Case{60.1f, 50.0, true}, Case{40.0f, 50.0, false},
                       Case{39.9f, 50.0, true}, Case{55.7f, 55.7, false}}) {
    EXPECT_EQ(DistanceOutOfRange(c.distanceCm, c.setUpCm), c.outOfRange)
        << c.distanceCm << " from " << c.setUpCm;
  }
}

class CalibrationPageTest : public SettingsPagesTest {
 protected:
  SettingsPage_Calibration& Page() {
    OpenPagesSheet(false);
    return ShowPage<SettingsPage_Calibration>("IDD_SettingsPage_Calibration");
  }
  LiveOptions& Copy() { return sheet_->optionsCopy(); }
  int Count(const std::vector<std::string>& calls, const char* call) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
};

TEST_F(CalibrationPageTest, TypedDistanceKeepsDigitsAndOnePointAndGoesIntoTheCopy) {
  live_.CustomParams_UserDistance = 55.0;
  Page();
  auto* edit = Find<QLineEdit>("IDC_edtUserDistance");
  EXPECT_EQ(edit->text(), "55.0");
  edit->clear();
  QTest::keyClicks(edit, "12a.5.3");
  EXPECT_EQ(edit->text(), "12.53");
  EXPECT_EQ(edit->cursorPosition(), 5);
  EXPECT_FLOAT_EQ(static_cast<float>(Copy().CustomParams_UserDistance), 12.53f);
  EXPECT_EQ(live_.CustomParams_UserDistance, 55.0) << "nothing is applied before Apply";
}

TEST_F(CalibrationPageTest, TheTargetTimeStepsOnItsGridWithinItsLimits) {
  struct Case {
    std::int32_t loadedTenths;
    int delta;
    std::int32_t storedTenths;
    const char* shown;
  };
  for (const Case c : {Case{13, -1, 14, "1.4"}, Case{100, -1, 100, "10"}, Case{2, 1, 2, "0.2"},
                       Case{50, 1, 49, "4.9"}}) {
    live_.calibration.Calibration_TargetTime = c.loadedTenths;
    Page().OnTargetTimeArrow(c.delta);
    EXPECT_EQ(Copy().calibration.Calibration_TargetTime, c.storedTenths) << c.loadedTenths;
    EXPECT_EQ(TextOf("IDC_txtTargetTime"), c.shown) << c.loadedTenths;
  }
}

TEST_F(CalibrationPageTest, ADistanceOutOfRangeAsksAndOnCancelShowsTheSetUpDistance) {
  video_.Distance = 50.0;
  live_.CustomParams_UserDistance = 50.0;
  SettingsPage_Calibration& page = Page();
  auto* edit = Find<QLineEdit>("IDC_edtUserDistance");

  edit->clear();
  QTest::keyClicks(edit, "60");
  page.OnDistanceFocusLost();  // within 10 cm: no question
  EXPECT_EQ(edit->text(), "60");

  edit->clear();
  QTest::keyClicks(edit, "60.1");
  QString question;
  AnswerNextMessageBox(QMessageBox::Cancel, &question);
  page.OnDistanceFocusLost();
  EXPECT_EQ(question.toStdString(),
            languages_.GetLanguageText("IDD_SettingsPage_Calibration", "OutOfRangeMessage"));
  EXPECT_EQ(edit->text(), "50.0");
  EXPECT_EQ(Copy().CustomParams_UserDistance, 50.0);
  EXPECT_EQ(Count(host_.calls, "SaveAllSettings"), 0);
  EXPECT_EQ(video_.CurrentDevID, kRowDragonfly2Sxga) << "the camera stays";
}

TEST_F(CalibrationPageTest, AUserWithoutACalibrationShowsNoScores) {
  Page();
  EXPECT_EQ(TextOf("IDC_txtCurrentScoresLeft"), "");
  EXPECT_EQ(TextOf("IDC_txtCurrentScoresRight"), "");
  EXPECT_EQ(Items(Find<QComboBox>("IDC_cmbCalibrationType")),
            (QStringList{"5 Point", "9 Point", "16 Point"}));
}

TEST_F(CalibrationPageTest, AnotherUsersScoresAreShownAndTheCurrentUsersCalibrationComesBack) {
  test::FakeCalibrationEngine engine;
  test::RecordingDeviceFiles device;
  const UserCalibrations recorded(data_, engine, device);
  OpenPagesSheet(false, &recorded);
  // The sheet's user list has another user selected when the page shows its scores.
  sheet_->userName() = "Other";
  host_.calls.clear();
  services_.calls.clear();
  ShowPage<SettingsPage_Calibration>("IDD_SettingsPage_Calibration");

  const std::string current = startup_.currentUserName;
  ASSERT_NE(current, "Other");
  using Files = std::vector<std::filesystem::path>;
  // Tracking goes on with the current user's calibration, in the tracker's and the device's.
  EXPECT_EQ(engine.read, (Files{data_ / "Calibration_Other.cal",
                                data_ / ("Calibration_" + current + ".cal")}));
  EXPECT_EQ(device.loaded, (Files{data_ / "SondrelCalibration_Other.cal",
                                  data_ / ("SondrelCalibration_" + current + ".cal")}));
  // Both swaps with the frame thread parked, and running again afterwards.
  EXPECT_EQ(Count(host_.calls, "ParkFrameThread"), 1);
  EXPECT_EQ(Count(services_.calls, "ResumeFrameThread"), 1);
}

TEST_F(CalibrationPageTest, CalibratingAnotherUserWritesThatUsersFileWithTheFrameThreadParked) {
  live_.calibration.Calibration_TargetTime = 15;
  live_.calibration.Calibration_Style = 1;
  live_.processing.Processing_EyesToProcess = 1;
  SettingsPage_Calibration& page = Page();
  sheet_->userName() = "Other";
  host_.calls.clear();
  services_.calls.clear();
  bool runningDuringScreen = false;
  services_.onCalibrationScreen = [&] {
    runningDuringScreen = events_.IsSet(FrameThreadEvents::kRun);
  };
  services_.calibrationEndCode = kCalibrationFinished;
  Find<QPushButton>("IDC_btnCalibrate")->click();

  ASSERT_TRUE(services_.screenSetup.has_value());
  const CalibrationSetup& setup = services_.screenSetup->setup;
  EXPECT_EQ(setup.style, CalStyle_NinePoint);
  EXPECT_EQ(setup.mode, CalibrationStartMode::kSettingsPage);
  EXPECT_FALSE(setup.left);
  EXPECT_TRUE(setup.right);
  EXPECT_EQ(setup.targetDurationMs, 1500.0);
  EXPECT_EQ(services_.screenSetup->user, "Other");
  EXPECT_TRUE(runningDuringScreen) << "the screen collects from running frames";
  // Parked for the scores, for the write, and for the reload of the scores after it.
  EXPECT_EQ(Count(host_.calls, "ParkFrameThread"), 3);
  EXPECT_EQ(Count(services_.calls, "ResumeFrameThread"), 3);
  EXPECT_EQ(services_.calls.front(), "StoreCalibrationEyeCentres");
  EXPECT_TRUE(events_.IsSet(FrameThreadEvents::kRun));
  EXPECT_TRUE(std::filesystem::exists(data_ / "Calibration_Other.cal"));
  EXPECT_TRUE(services_.notSaved.empty()) << "a saved calibration was told as not saved";
  EXPECT_FALSE(
      std::filesystem::exists(data_ / ("Calibration_" + startup_.currentUserName + ".cal")));
  (void)page;
}

// The page's calibration is in force once accepted; a file that cannot be written is told to the
// person as the Calibrate command tells it, naming the file.
TEST_F(CalibrationPageTest, AFinishedCalibrationItsFileCannotTakeIsToldToThePerson) {
  test::FakeCalibrationEngine engine;
  engine.writeSucceeds = false;
  test::RecordingDeviceFiles device;
  const UserCalibrations recorded(data_, engine, device);
  OpenPagesSheet(false, &recorded);
  sheet_->userName() = "Other";
  ShowPage<SettingsPage_Calibration>("IDD_SettingsPage_Calibration");
  services_.calls.clear();
  services_.calibrationEndCode = kCalibrationFinished;
  Find<QPushButton>("IDC_btnCalibrate")->click();

  using Files = std::vector<std::filesystem::path>;
  EXPECT_EQ(engine.written, Files{data_ / "Calibration_Other.cal"});
  EXPECT_EQ(services_.notSaved, Files{data_ / "Calibration_Other.cal"});
  // Told once the frame thread runs again: the cursor goes on following the gaze meanwhile.
  EXPECT_EQ(services_.calls.back(), "TellCalibrationNotSaved");
  EXPECT_TRUE(events_.IsSet(FrameThreadEvents::kRun));
}

TEST_F(CalibrationPageTest, ACalibrationThatIsNotAcceptedWritesNothing) {
  Page();
  services_.calibrationEndCode = kCalibrationCancelled;
  Find<QPushButton>("IDC_btnCalibrate")->click();
  EXPECT_TRUE(services_.screenSetup.has_value());
  EXPECT_FALSE(std::filesystem::exists(data_ / ("Calibration_" + sheet_->userName() + ".cal")));
}

TEST_F(CalibrationPageTest, OkAppliesThePagesEditsAndLeavesTheFrameThreadRunning) {
  live_.calibration.Calibration_TargetTime = 13;
  live_.processing.Processing_SmoothingFactor = 30;
  Settings& sheet = OpenPagesSheet(true);
  WhenModalOpens([&](QWidget*) {
    ShowPage<SettingsPage_Calibration>("IDD_SettingsPage_Calibration").OnTargetTimeArrow(-1);
    ShowPage<SettingsPageTemplate>("IDD_SettingsPage_Processing");
    Find<UpDownControl>("IDC_spnSmoothing")->increaseArrow()->click();
    host_.calls.clear();
    services_.calls.clear();
    Find<QPushButton>("IDC_btnMyOK")->click();
  });
  EXPECT_EQ(sheet.DoModal(), Settings::kResultOk);
  EXPECT_EQ(live_.calibration.Calibration_TargetTime, 14);
  EXPECT_EQ(live_.processing.Processing_SmoothingFactor, 32);
  // Apply reloads every page; the calibration page parks the thread for its swap and lets it go.
  EXPECT_EQ(Count(host_.calls, "ParkFrameThread"), Count(services_.calls, "ResumeFrameThread"));
  EXPECT_TRUE(events_.IsSet(FrameThreadEvents::kRun));
}

}  // namespace
}  // namespace vistrel
