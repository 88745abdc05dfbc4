// The calibration extras dialog on a real Hub with the simulated device: it opens and closes
// against the profile dialogs and lets the gaze click it meanwhile, deletes the profile's
// calibration files only after a Yes, starts a calibration with what it wrote, and OK without
// changes leaves the profile file as it was. Message boxes are answered by the test, each within
// a deadline.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include "Settings.h"
#include <QTimer>

#include "CalibrationExtrasDialog.h"
#include "HubTesting.h"
#include "IniEditor.h"
#include "RavixDataFolder.h"
#include "Sondrel2Thread.h"
#include "ZuntCal.h"

namespace ravix {
namespace {

// Each test gets its own HubForTesting on the simulated device, built after the base set-up and
// destroyed before the base tear-down, so no Hub outlives the test that made it.
class HubCalibrationExtrasTest : public HubTestBase {
 protected:
  void SetUp() override {
    HubTestBase::SetUp();
    hub_ = std::make_unique<HubForTesting>();
    ASSERT_FALSE(hub_->exitRequested()) << "the Hub did not start on the simulated device";
    // Until then the hook thread may still write back the settings it read at its start.
    ASSERT_TRUE(processEventsUntil(hookLoopStarted, 10'000))
        << "the hook thread never started its hooks";
    if (hub_->startupSplash()) hub_->startupSplash()->hide();
  }
  void TearDown() override {
    hub_.reset();
    HubTestBase::TearDown();
  }
  // Opens the extras dialog through the Hub and waits up to 10 s, with the event loop running, for
  // it to show. The checks are EXPECT rather than ASSERT because gtest's ASSERT macros only
  // compile in functions that return void.
  CalibrationExtrasDialog& showDialog() {
    hub_->doShowCalibrationExtras();
    CalibrationExtrasDialog* dialog = hub_->calibrationExtrasDialog();
    EXPECT_NE(dialog, nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return dialog->isVisible(); }, 10'000))
        << "waited 10 s for the extras dialog";
    return *dialog;
  }
  template <typename Control>
  static Control* control(const QWidget& dialog, const char* name) {
    auto* found = dialog.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Answers each modal message box that opens while `open` runs with the next of `answers`;
  // returns how many were answered (boxes beyond the list are closed and counted too).
  static int answerBoxes(const std::function<void()>& open,
                         std::vector<QMessageBox::StandardButton> answers) {
    // A 20 ms timer polls for a visible modal QMessageBox while open() runs. A box shown with
    // exec() blocks inside open() and runs a nested event loop, which keeps the timer firing. With
    // answers {Yes, Ok}, the first box gets Yes, the second gets Ok, and 2 is returned; a third
    // box would be closed and counted as 3. Once 20 s have passed and no box is showing, the
    // polling stops.
    int answered = 0;
    QTimer poll;
    QDeadlineTimer deadline(20'000);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box != nullptr && box->isVisible()) {
        const size_t index = static_cast<size_t>(answered++);
        if (index < answers.size()) {
          box->button(answers[index])->click();
        } else {
          box->close();
        }
      } else if (deadline.hasExpired()) {
        poll.stop();
      }
    });
    poll.start(20);
    open();
    poll.stop();
    return answered;
  }
  // For folder "/p" this gives "/p/" followed by kCalibrationFileName.
  QString calibrationIn(const QString& folder) const {
    return folder + QLatin1Char('/') + QLatin1String(kCalibrationFileName);
  }
  // Truncates any existing file. A failed ASSERT here only returns from this helper, so the
  // calling test keeps running with the failure recorded.
  static void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(bytes);
  }

  std::unique_ptr<HubForTesting> hub_;
};

TEST_F(HubCalibrationExtrasTest,
       TheDialogAndTheProfileDialogsCloseEachOtherAndGazeClicksItMeanwhile) {
  HakmarThread& hooks = *hub_->hookThread();
  // The create-profile dialog is shown first, so the extras dialog has to replace it.
  hub_->on_new_profile();
  ASSERT_TRUE(hub_->createProfileDialog()->isVisible());
  CalibrationExtrasDialog& dialog = showDialog();
  EXPECT_FALSE(hub_->createProfileDialog()->isVisible());
  EXPECT_TRUE(hooks.clicksOnThisProcess()) << "the shown dialog cannot be clicked by gaze";

  // The reverse direction: a profile dialog hides the extras dialog, and closing it leaves no gaze
  // clicks on this process.
  hub_->on_delete_profile();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(hub_->deleteProfileDialog()->isVisible());
  hub_->deleteProfileDialog()->close();
  EXPECT_FALSE(hooks.clicksOnThisProcess());

  // The dialog is shown again to check that the Hub reuses the same object and that it gives way
  // to the INI editor both ways.
  showDialog();
  EXPECT_EQ(hub_->calibrationExtrasDialog(), &dialog) << "the dialog is made once";
  hub_->doIniAction();
  EXPECT_FALSE(dialog.isVisible()) << "the INI editor left the extras dialog open";
  ASSERT_NE(hub_->iniEditor(), nullptr);
  EXPECT_TRUE(hub_->iniEditor()->isVisible());
  showDialog();
  EXPECT_FALSE(hub_->iniEditor()->isVisible()) << "the extras dialog left the INI editor open";
  // Cancel closes the dialog, and with it the gaze clicks on this process go too.
  dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  EXPECT_FALSE(hooks.clicksOnThisProcess());
}

TEST_F(HubCalibrationExtrasTest, DeletingTheCalibrationNeedsAYesAndTakesTheProfilesFiles) {
  const QString profile = profileFolder(hub_->currentProfile());
  // The same bytes go to the profile and the common data folder, and an extra .cal file is added
  // beside them, so each kind of file the button removes can be checked.
  write(calibrationIn(profile), "this profile's calibration");
  write(calibrationIn(ravixCommonDataFolder()), "this profile's calibration");
  write(profile + "/older.cal", "an older one");
  // Stored so the test can show that deleting the files leaves the device thread's calibration
  // state as it was.
  const bool calibratedBefore = hub_->deviceThread()->isCalibrated();
  CalibrationExtrasDialog& dialog = showDialog();
  auto* button = control<QPushButton>(dialog, "deleteCalibration");

  // No is the only answer, so exactly one box is expected and every file has to stay.
  EXPECT_EQ(answerBoxes([&] { button->click(); }, {QMessageBox::No}), 1)
      << "the delete button asked nothing";
  EXPECT_TRUE(QFile::exists(calibrationIn(profile))) << "No deleted the calibration";
  EXPECT_TRUE(QFile::exists(profile + "/older.cal"));

  // The Yes is followed by a second box that reports what was deleted, and Ok answers it.
  EXPECT_EQ(answerBoxes([&] { button->click(); }, {QMessageBox::Yes, QMessageBox::Ok}), 2)
      << "a Yes is followed by what was deleted";
  EXPECT_FALSE(QFile::exists(calibrationIn(profile)));
  EXPECT_FALSE(QFile::exists(profile + "/older.cal"));
  EXPECT_FALSE(QFile::exists(calibrationIn(ravixCommonDataFolder())))
      << "the common copy would bring the calibration back at the next start";
  EXPECT_EQ(hub_->deviceThread()->isCalibrated(), calibratedBefore)
      << "the calibration in use stays until a restart, as the person is told";
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(hub_->hookThread()->clicksOnThisProcess())
      << "the message took the gaze clicks from the dialog still shown";
  EXPECT_TRUE(QDir(profile).exists()) << "the profile's folder went with its calibration";
}

TEST_F(HubCalibrationExtrasTest, ApplyAndCalibrateStartsACalibrationOfTheChosenType) {
  // Stored as another type before the dialog opens, so the 5-point count can only come from the
  // choice made in the dialog.
  Settings().setValue(QStringLiteral("Calibration/type"), QStringLiteral("16 Point"));
  CalibrationExtrasDialog& dialog = showDialog();
  control<QComboBox>(dialog, "Calibration/type")->setCurrentText(QStringLiteral("5 Point"));
  control<QPushButton>(dialog, "applyAndCalibrate")->click();

  ZuntCal* screen = hub_->calibrationScreen();
  ASSERT_TRUE(processEventsUntil([&] { return screen->isVisible(); }, 10'000))
      << "waited 10 s for the calibration screen";
  EXPECT_TRUE(hub_->isCalibrationRunning());
  EXPECT_EQ(screen->pointCount(), 5) << "the calibration started before reading the new type";
  EXPECT_EQ(Settings().value(QStringLiteral("Calibration/type")).toString(), "5 Point");
  // Closing the screen ends the calibration, and the test waits for that before it returns.
  screen->close();
  ASSERT_TRUE(processEventsUntil([&] { return !hub_->isCalibrationRunning(); }, 10'000))
      << "waited 10 s for the end of the calibration";
}

TEST_F(HubCalibrationExtrasTest, OkWithoutChangesLeavesTheProfileFileAsItWas) {
  CalibrationExtrasDialog& dialog = showDialog();
  // Whatever the profile holds in memory, changed or not, is written out by a sync.
  Settings().sync();
  QFile file(Settings().fileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();

  // Ok is clicked with nothing changed, then the file is synced and read again for comparison.
  dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  ASSERT_TRUE(processEventsUntil([&] { return !dialog.isVisible(); }, 10'000))
      << "waited 10 s for Ok to close the dialog";
  Settings().sync();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), QString::fromUtf8(before));
}

}  // namespace
}  // namespace ravix
