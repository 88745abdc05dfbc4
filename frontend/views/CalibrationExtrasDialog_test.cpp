// The calibration extras dialog against a real profile file and a temporary home: what its
// controls show for stored values, that OK without changes leaves the file byte for byte as it
// was, that only changed controls are written, the autostart entry, the delete confirmation and
// the Apply and Calibrate! button. Its message boxes and file and colour dialogs are answered by
// the test, each within a deadline.
#include "CalibrationExtrasDialog.h"

#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>

#include "SettingsStore.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "AutostartEntry.h"
#include "CalibrationExtrasFiles.h"
#include "EventLoopWaits.h"
#include "SettingsCommit.h"
#include "SettingsTestFolder.h"

namespace ravix {
namespace {

// Each test gets its own QApplication and a temporary home. The autostart folder and Qt's own
// settings land under that home, never in the real user's files.
class CalibrationExtrasDialogTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    SettingsTestFolder::SetUp();
    ASSERT_TRUE(home_.isValid());
    // HOME is restored in TearDown. XDG_CONFIG_HOME is unset there instead.
    savedHome_ = qgetenv("HOME");
    qputenv("HOME", home_.path().toUtf8());
    // The space in "config home" puts a space in every autostart and settings path, as the program
    // path under "My Programs" does too.
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/config home").toUtf8());
    // Qt read the user's settings folder once, before this test: its file dialog would remember
    // its folder (QtProject.conf) in the home of the person running the tests.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       home_.path() + "/config home");
  }
  void TearDown() override {
    qputenv("HOME", savedHome_);
    qunsetenv("XDG_CONFIG_HOME");
    SettingsTestFolder::TearDown();
  }

  // This is the profile file a default Settings resolves to, the same one the dialog edits.
  static QString profilePath() { return Settings().fileName(); }
  static void writeProfile(const QByteArray& text) {
    QDir().mkpath(QFileInfo(profilePath()).path());
    QFile file(profilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    // Read at once, as a new start reads it, not only once the store has seen it settle.
    SettingsStore::instance().reread(profilePath());
  }
  // The store is flushed first so pending writes are on disk. A missing file reads as a marker
  // that no real profile equals.
  static QByteArray profileBytes() {
    SettingsStore::instance().flush();
    QFile file(profilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
  }
  static QVariant stored(const char* key) {
    return Settings(profilePath()).value(QString::fromLatin1(key));
  }
  // Controls are looked up by their settings key. A missing one fails the expectation and returns
  // nullptr.
  template <typename Control>
  static Control* control(const CalibrationExtrasDialog& dialog, const char* name) {
    auto* found = dialog.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  static void press(const CalibrationExtrasDialog& dialog, QDialogButtonBox::StandardButton which) {
    dialog.findChild<QDialogButtonBox*>()->button(which)->click();
  }

  // Runs `open` (which opens a modal window) and answers that window with `answer`; false when
  // no modal window other than `dialog` came within the deadline.
  static bool answerModal(QWidget& dialog, const std::function<void()>& open,
                          const std::function<void(QWidget*)>& answer) {
    // open() does not return until its modal window closes, so polling starts first. The timer's
    // 20 ms ticks run inside the modal's nested event loop. After 10 s without a modal, polling
    // stops, and open is left to return by itself.
    bool answered = false;
    QTimer poll;
    QDeadlineTimer deadline(10'000);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      // The dialog itself may be the active modal widget while it is shown, so it is skipped.
      if (modal != nullptr && modal != &dialog && modal->isVisible()) {
        poll.stop();
        answered = true;
        answer(modal);
      } else if (deadline.hasExpired()) {
        poll.stop();
      }
    });
    poll.start(20);
    open();
    poll.stop();
    return answered;
  }
  static void clickBoxButton(QWidget* modal, QMessageBox::StandardButton which) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    // An ASSERT in a void helper returns from the helper only; the test itself goes on.
    ASSERT_NE(box, nullptr) << "the modal window is no message box";
    box->button(which)->click();
  }

  QString program() const { return home_.path() + "/My Programs/Ravix"; }
  std::unique_ptr<CalibrationExtrasDialog> makeDialog() const {
    // No autostart folder is passed, so the dialog uses the default one. TheLoginBox test checks
    // that this lies under the temporary config home.
    return std::make_unique<CalibrationExtrasDialog>(nullptr, program());
  }

  // QApplication keeps a reference to argc, so argc and argv are members declared before it. They
  // are built first and outlive it.
  int argc_ = 1;
  char name_[6] = "Ravix";
  char* argv_[2] = {name_, nullptr};
  QApplication application_{argc_, argv_};
  QTemporaryDir home_;
  QByteArray savedHome_;
};

TEST_F(CalibrationExtrasDialogTest, OkWithoutChangesLeavesTheFileByteIdentical) {
  // Kept by hand, with values the controls cannot show as they stand (a transition time below
  // the box's least, a type the list lacks, a stall time of two decimals) and keys missing.
  const QByteArray text =
      "; my settings\n[Calibration]\ninbetween_targets_speed = 0.05\ntype=16 points please\n"
      "bg_color=blue\nimage=./images/Targets/Bullseye.png\n\n[General]\nspacebar_click_stall_time"
      "=1.25\n";
  writeProfile(text);
  auto dialog = makeDialog();
  QSignalSpy reads(dialog.get(), &CalibrationExtrasDialog::doReadSettings);
  dialog->show();
  // The window system has answered the sizes the dialog gave itself as it showed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), 10'000))
      << "waited 10 s for the dialog to show";
  press(*dialog, QDialogButtonBox::Ok);

  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(profileBytes(), text);
  EXPECT_EQ(reads.count(), 0) << "nothing changed, so nothing needs reading again";
  // The login box stayed unchecked, so the autostart folder is never even created.
  EXPECT_FALSE(QDir(autostartFolder()).exists()) << "the autostart folder was touched";
}

TEST_F(CalibrationExtrasDialogTest, OnlyTheControlsThePersonChangedAreWritten) {
  // Only two keys are stored. The type and live-view boxes start from their defaults.
  writeProfile("[Calibration]\ntargetTime=1.3\nuse_sounds=true\n");
  auto dialog = makeDialog();
  QSignalSpy reads(dialog.get(), &CalibrationExtrasDialog::doReadSettings);
  dialog->show();
  control<QDoubleSpinBox>(*dialog, "Calibration/targetTime")->setValue(2.5);
  control<QCheckBox>(*dialog, "Calibration/use_sounds")->setChecked(false);
  control<QComboBox>(*dialog, "Calibration/type")->setCurrentText("9 Point");
  // The box showed true and toggles to false, so a change away from a default is written even
  // though the key was absent.
  control<QCheckBox>(*dialog, "Hub/show_live_view_on_start")->toggle();
  press(*dialog, QDialogButtonBox::Ok);

  Settings file(profilePath());
  QStringList keys = file.allKeys();
  keys.sort();
  // Unchanged controls such as the transition time are not in the file afterwards.
  EXPECT_EQ(keys, QStringList({"Calibration/targetTime", "Calibration/type",
                               "Calibration/use_sounds", "Hub/show_live_view_on_start"}));
  EXPECT_DOUBLE_EQ(file.value("Calibration/targetTime").toDouble(), 2.5);
  EXPECT_FALSE(file.value("Calibration/use_sounds").toBool());
  EXPECT_EQ(file.value("Calibration/type").toString(), "9 Point");
  EXPECT_FALSE(file.value("Hub/show_live_view_on_start").toBool())
      << "the box showed the start's default, true";
  EXPECT_EQ(reads.count(), 1);
}

// A resize the window system reports: a spontaneous resize event, as an X display's answer to
// a size the program asked for, or a person's drag of the window frame, gives.
void resizeByWindowSystem(QWidget& dialog, QSize size, QSize old) {
  QResizeEvent event(size, old);
  // Despite its name, QTest's helper marks any event spontaneous, as if the window system had sent
  // it.
  QSpontaneKeyEvent::setSpontaneous(&event);
  QCoreApplication::instance()->notify(&dialog, &event);
}

// The window system answers each size the dialog gives itself, late and in order (on a busy
// display after the dialog already took its next size); the person resizes through the window
// system too, to a size of their own. Only the person's resize is kept.
TEST_F(CalibrationExtrasDialogTest, OnlyAResizeByThePersonIsKept) {
  const QByteArray text = "[Calibration]\ntargetTime=1.3\n";
  writeProfile(text);
  auto dialog = makeDialog();
  QSignalSpy reads(dialog.get(), &CalibrationExtrasDialog::doReadSettings);
  // Resizes the dialog makes itself, before and during show, go into its list of own sizes.
  dialog->resize(QSize(700, 900));
  const QSize firstSize = dialog->size();
  dialog->show();
  const QSize laidOut = dialog->size();
  ASSERT_NE(firstSize, laidOut) << "the shown dialog took no size of its own";
  // The window system replays both own sizes, out of step with the current one. Neither may set
  // the person-resized flag.
  resizeByWindowSystem(*dialog, firstSize, laidOut);
  resizeByWindowSystem(*dialog, laidOut, firstSize);
  press(*dialog, QDialogButtonBox::Ok);
  EXPECT_EQ(profileBytes().toStdString(), text.toStdString())
      << "the window system's answers were kept as the person's size";
  EXPECT_EQ(reads.count(), 0);

  dialog->show();
  // 60×40 larger than the current size is none of the dialog's own sizes, so it counts as the
  // person's. OK then stores Calibration/extras_geometry and asks for one reread.
  resizeByWindowSystem(*dialog, dialog->size() + QSize(60, 40), dialog->size());
  press(*dialog, QDialogButtonBox::Ok);
  EXPECT_FALSE(stored("Calibration/extras_geometry").toByteArray().isEmpty())
      << "the person's resize was not kept";
  EXPECT_EQ(reads.count(), 1);
}

TEST_F(CalibrationExtrasDialogTest, CancelForgetsTheChangesAndTheNextShowReadsTheFileAgain) {
  writeProfile("[Calibration]\ntargetTime=2\n");
  const QByteArray before = profileBytes();
  auto dialog = makeDialog();
  QSignalSpy clicks(dialog.get(), &CalibrationExtrasDialog::allowClicksOnProcess);
  dialog->show();
  auto* targetTime = control<QDoubleSpinBox>(*dialog, "Calibration/targetTime");
  // The 0.5 only changes the box. Cancel must leave the file as it was, and the next show must
  // bring back 2.
  targetTime->setValue(0.5);
  press(*dialog, QDialogButtonBox::Cancel);
  EXPECT_EQ(profileBytes(), before);
  dialog->show();
  EXPECT_DOUBLE_EQ(targetTime->value(), 2.0);
  dialog->close();

  // Show, Cancel, show, close gives four changes. A close that also rejects still emits only one
  // false.
  ASSERT_EQ(clicks.count(), 4);
  const bool expected[] = {true, false, true, false};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(clicks.at(i).at(0).toBool(), expected[i]) << i;
}

TEST_F(CalibrationExtrasDialogTest, TheStoredImageAndTypeChooseTheListItems) {
  ASSERT_TRUE(QFile::exists(programFile("./images/Targets/Bullseye.png")))
      << "the build draws the target pictures";
  struct Case {
    const char* image;  // nullptr: no key
    const char* item;   // the list's item afterwards
    bool labelShown;
    const char* type;  // nullptr: no key
    const char* typeItem;
  };
  // The rows run in order on one dialog, each after rewriting the file and showing again. Row four
  // is an absolute path outside the targets folder, so "Other..." is chosen and the path label
  // appears. An unknown or missing type ends on 16 Point.
  const Case cases[] = {
      {"./images/Targets/Bullseye.png", "Bullseye.png", false, "5 Point", "5 Point"},
      {"./images/Targets/Gone.png", "Bullseye.png", false, "9 Point", "9 Point"},
      {"./images/calTarget.png", "Default.png", false, "weird", "16 Point"},
      {"/home/somebody/picture.png", "Other...", true, nullptr, "16 Point"},
      {nullptr, "Default.png", false, "16 Point", "16 Point"},
  };
  auto dialog = makeDialog();
  auto* list = control<QComboBox>(*dialog, "Calibration/image");
  auto* type = control<QComboBox>(*dialog, "Calibration/type");
  for (const Case& c : cases) {
    QByteArray text = "[Calibration]\n";
    if (c.image) text += QByteArray("image=") + c.image + "\n";
    if (c.type) text += QByteArray("type=") + c.type + "\n";
    writeProfile(text);
    dialog->show();
    EXPECT_EQ(list->currentText(), QString(c.item)) << (c.image ? c.image : "no image");
    EXPECT_EQ(dialog->imagePathLabel()->isVisible(), c.labelShown) << (c.image ? c.image : "-");
    EXPECT_EQ(type->currentText(), QString(c.typeItem)) << (c.type ? c.type : "no type");
    // Cancel after each row, so no row writes anything the next one would read.
    press(*dialog, QDialogButtonBox::Cancel);
  }
}

TEST_F(CalibrationExtrasDialogTest, OtherCancelledTakesTheDefaultImageAndShowsItsPath) {
  writeProfile("[Calibration]\nimage=./images/Targets/Bullseye.png\n");
  auto dialog = makeDialog();
  dialog->show();
  auto* list = control<QComboBox>(*dialog, "Calibration/image");
  // setCurrentText fires the list's change slot. That slot runs the file dialog modally before
  // setCurrentText returns.
  ASSERT_TRUE(answerModal(
      *dialog, [&] { list->setCurrentText(QStringLiteral("Other...")); },
      [](QWidget* modal) {
        ASSERT_NE(qobject_cast<QFileDialog*>(modal), nullptr) << "no file dialog";
        qobject_cast<QFileDialog*>(modal)->reject();
      }))
      << "choosing Other... opened no file dialog";
  // Cancelling the chooser falls back to the default image, and its path is shown.
  EXPECT_EQ(dialog->imagePath(), "./images/calTarget.png");
  EXPECT_TRUE(dialog->imagePathLabel()->isVisible());
  EXPECT_EQ(dialog->imagePathLabel()->text(), "./images/calTarget.png");
  // A listed target afterwards hides the label and resolves into the targets folder.
  list->setCurrentText(QStringLiteral("Crosshair.png"));
  EXPECT_EQ(dialog->imagePath(), "./images/Targets/Crosshair.png");
  EXPECT_FALSE(dialog->imagePathLabel()->isVisible());
  press(*dialog, QDialogButtonBox::Ok);
  EXPECT_EQ(stored("Calibration/image").toString(), "./images/Targets/Crosshair.png");
}

TEST_F(CalibrationExtrasDialogTest, ThePreviewIsASixthOfTheScreensHeightAtMost256) {
  const struct {
    int screenId;
    double size;
  } cases[] = {{0, 180}, {1, 256}, {-1, 180}, {7, 180}};
  auto dialog = makeDialog();
  for (const auto& c : cases) {
    // ScreenId has no group in the profile.
    writeProfile("ScreenId=" + QByteArray::number(c.screenId) + "\n");
    dialog->show();
    EXPECT_DOUBLE_EQ(dialog->previewSize(), c.size) << "ScreenId " << c.screenId;
    press(*dialog, QDialogButtonBox::Cancel);
  }
}

TEST_F(CalibrationExtrasDialogTest, TheBackgroundColourIsChosenAndRestoredToTheSiteDefault) {
  // The system settings hold the site default, blue. The profile's own white is what the dialog
  // shows.
  Settings system = systemSettings();
  system.setValue("Calibration/bg_color", "blue");
  ASSERT_TRUE(commitSettings(system));
  writeProfile("[Calibration]\nbg_color=white\n");
  auto dialog = makeDialog();
  dialog->show();
  EXPECT_EQ(dialog->backgroundColour(), QColor(Qt::white));
  EXPECT_EQ(dialog->defaultBackgroundColour(), QColor(Qt::blue));
  ASSERT_TRUE(answerModal(
      *dialog, [&] { control<QPushButton>(*dialog, "setBackgroundColour")->click(); },
      [](QWidget* modal) {
        auto* chooser = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(chooser, nullptr) << "no colour dialog";
        chooser->setCurrentColor(Qt::red);
        chooser->accept();
      }))
      << "the colour button opened no colour dialog";
  // The chosen red only replaces the dialog's copy. Restore then returns to the site's blue, not
  // to the profile's white.
  EXPECT_EQ(dialog->backgroundColour(), QColor(Qt::red));
  control<QPushButton>(*dialog, "restoreBackgroundColour")->click();
  EXPECT_EQ(dialog->backgroundColour(), QColor(Qt::blue));
  press(*dialog, QDialogButtonBox::Ok);
  // The colour is stored in QColor::name form.
  EXPECT_EQ(stored("Calibration/bg_color").toString(), "#0000ff");
}

TEST_F(CalibrationExtrasDialogTest, TheLoginBoxTogglesOurAutostartEntryAndNoOtherOne) {
  const QString folder = home_.path() + "/config home/autostart";
  ASSERT_EQ(autostartFolder(), folder);
  // Another program's entry already uses the plain name. It must not be taken for ours or be
  // overwritten.
  const QByteArray others = "[Desktop Entry]\nType=Application\nExec=/usr/bin/another-program\n";
  QDir().mkpath(folder);
  {
    QFile file(folder + "/Ravix.desktop");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(others);
  }
  writeProfile("[Calibration]\ntargetTime=2\n");
  const QByteArray settings = profileBytes();
  auto dialog = makeDialog();
  auto* box = control<QCheckBox>(*dialog, "startAtLogin");
  dialog->show();
  EXPECT_FALSE(box->isChecked()) << "another program's entry was taken for ours";
  EXPECT_TRUE(box->isEnabled());
  box->setChecked(true);
  press(*dialog, QDialogButtonBox::Ok);

  const std::optional<AutostartEntry> entry = findAutostartEntry(folder, program());
  ASSERT_TRUE(entry.has_value()) << "no entry starts the program";
  // The taken name gets a suffix, so the new entry sits beside the other one.
  EXPECT_EQ(entry->name, "Ravix-2");
  QFile ours(folder + "/Ravix-2.desktop");
  ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
  // The program path is quoted in Exec because it contains a space.
  EXPECT_TRUE(ours.readAll().contains("\nExec=\"" + program().toUtf8() + "\"\n"));
  // The autostart state lives only in the entry, never in the profile.
  EXPECT_EQ(profileBytes(), settings) << "the login box is no profile setting";

  dialog->show();
  EXPECT_TRUE(box->isChecked());
  // The second show finds the entry by the program it starts and remembers its name for the
  // removal.
  EXPECT_EQ(dialog->startupEntryName(), "Ravix-2");
  box->setChecked(false);
  press(*dialog, QDialogButtonBox::Ok);
  EXPECT_FALSE(QFile::exists(folder + "/Ravix-2.desktop"));
  QFile other(folder + "/Ravix.desktop");
  ASSERT_TRUE(other.open(QIODevice::ReadOnly));
  // Removal deletes only our entry; the other program's file keeps its bytes.
  EXPECT_EQ(other.readAll(), others);
}

TEST_F(CalibrationExtrasDialogTest, OnlyAYesToTheConfirmationAsksToDeleteTheCalibration) {
  auto dialog = makeDialog();
  QSignalSpy deletes(dialog.get(), &CalibrationExtrasDialog::deleteCalibrationData);
  dialog->show();
  auto* button = control<QPushButton>(*dialog, "deleteCalibration");
  const struct {
    const char* name;
    std::function<void(QWidget*)> answer;
    int deletes;
  } cases[] = {
      {"No", [](QWidget* m) { clickBoxButton(m, QMessageBox::No); }, 0},
      {"the default button",
       [](QWidget* m) {
         auto* box = qobject_cast<QMessageBox*>(m);
         ASSERT_NE(box, nullptr);
         // The confirmation's default button must be No, so pressing it deletes nothing.
         EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
         box->defaultButton()->click();
       },
       0},
      {"closing the box", [](QWidget* m) { m->close(); }, 0},
      {"Yes", [](QWidget* m) { clickBoxButton(m, QMessageBox::Yes); }, 1},
  };
  for (const auto& c : cases) {
    deletes.clear();
    ASSERT_TRUE(answerModal(
        *dialog, [&] { button->click(); }, c.answer))
        << "the delete button asked nothing (" << c.name << ")";
    EXPECT_EQ(deletes.count(), c.deletes) << c.name;
  }
  // Answering the confirmation never closes the extras dialog.
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(CalibrationExtrasDialogTest, ApplyAndCalibrateWritesBeforeTheCalibrationStartsAndStaysOpen) {
  writeProfile("[Calibration]\ntype=16 Point\n");
  auto dialog = makeDialog();
  QString typeWhenCalibrating;
  QObject::connect(dialog.get(), &CalibrationExtrasDialog::doZuntCal,
                   [&] { typeWhenCalibrating = stored("Calibration/type").toString(); });
  dialog->show();
  control<QComboBox>(*dialog, "Calibration/type")->setCurrentText("5 Point");
  control<QPushButton>(*dialog, "applyAndCalibrate")->click();
  EXPECT_EQ(typeWhenCalibrating, "5 Point");
  EXPECT_TRUE(dialog->isVisible());
  const QByteArray after = profileBytes();
  press(*dialog, QDialogButtonBox::Ok);
  // OK after Apply finds no further change, so the bytes stay as Apply left them.
  EXPECT_EQ(profileBytes(), after) << "what Apply wrote is not written again";
}

}  // namespace
}  // namespace ravix
