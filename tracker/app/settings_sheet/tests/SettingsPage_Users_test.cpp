// The Users page on a real display: the names that Add and Copy give, Delete's last user, the
// rename editor (case-sensitive duplicates, refused names, names checked as typed), switching
// users keeps unapplied edits, export and import, and the data folder after Apply and Cancel.
#include "SettingsPage_Users.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <SondrelAPI/Calibration.h>

#include <cstdint>
#include <functional>
#include <string>

#include "SettingsPage_Clicking.h"
#include "SettingsSheetFixture.h"

namespace vistrel {
namespace {

using test::ReadFileBytes;
using test::SettingsSheetTest;
using test::WriteFileBytes;

// Two users, with Anna12 current. Only Bob has a settings file, which sets Dwell_Time to 9. Each
// user gets two calibration files whose bytes are the user's own name, so a later rename or delete
// can be traced by reading file contents.
class UsersPageTest : public SettingsSheetTest {
 protected:
  UsersPageTest() {
    startup_.currentUserName = "Anna12";
    WriteFileBytes(data_ / "UserList.txt", "Anna12\nBob\n");
    WriteFileBytes(data_ / "Settings_Bob.txt", "[Dwell_Time] = 9\n");
    for (const char* user : {"Anna12", "Bob"}) {
      WriteFileBytes(data_ / (std::string("Calibration_") + user + ".cal"), user);
      WriteFileBytes(data_ / (std::string("SondrelCalibration_") + user + ".cal"), user);
    }
  }

  SettingsPage_Users& Page() {
    OpenSheet();
    return ShowPage<SettingsPage_Users>("IDD_SettingsPage_Users");
  }
  // Rows are read in display order, so the checks below also pin the list's sort order.
  std::vector<std::string> Names(const SettingsPage_Users& page) const {
    std::vector<std::string> names;
    for (int row = 0; row < page.list()->count(); ++row) {
      names.push_back(page.list()->item(row)->text().toStdString());
    }
    return names;
  }
  // Gives an empty string when no row is current.
  std::string Selected(const SettingsPage_Users& page) const {
    QListWidgetItem* item = page.list()->currentItem();
    return item != nullptr ? item->text().toStdString() : "";
  }
  // Selects the entry as the user would (the list reports the change).
  void Select(SettingsPage_Users& page, const std::string& name) {
    // The match is exact and case-sensitive, so "Bob" and "bob" are told apart. A failed ASSERT
    // here ends only this helper, not the calling test.
    const auto found = page.list()->findItems(QString::fromStdString(name),
                                              Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_EQ(found.size(), 1) << name;
    page.list()->setCurrentItem(found.front());
  }
  // Types into the rename editor as the keyboard would and presses Return.
  void TypeName(SettingsPage_Users& page, const QString& text) {
    // The old name is removed first so that the typed characters replace it rather than being
    // added to it.
    page.renameEditor()->selectAll();
    page.renameEditor()->del();
    for (const QChar character : text) {
      // Each character is sent as a key press with key code 0 that carries only its text. This way
      // the editor's own input filtering sees it exactly as typing.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
      QApplication::sendEvent(page.renameEditor(), &press);
    }
    // Return is what commits the rename, or brings up an error box for a refused name.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(page.renameEditor(), &enter);
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(data_ / name); }
};

TEST_F(UsersPageTest, TheListShowsTheUsersWithTheCurrentUserSelected) {
  SettingsPage_Users& page = Page();
  EXPECT_EQ(Names(page), (std::vector<std::string>{"Anna12", "Bob"}));
  EXPECT_EQ(Selected(page), "Anna12");
  EXPECT_EQ(sheet_->userName(), "Anna12");
  EXPECT_FALSE(page.IsModified());
  EXPECT_TRUE(page.renameEditor()->isHidden());
}

// Add proposes "New User", or "New User2" when that name is taken. Copy of "Anna12" drops the
// trailing digits and proposes "Anna", then "Anna2" once "Anna" exists. The list stays sorted
// character by character, so "Anna12" comes before "Anna2".
TEST_F(UsersPageTest, AddAndCopyNumberTheirNamesAndStartARename) {
  SettingsPage_Users& page = Page();
  page.OnAdd();
  EXPECT_TRUE(page.renaming());
  EXPECT_EQ(page.renameEditor()->text(), "New User");
  page.CommitRename();
  page.OnAdd();
  page.CommitRename();
  EXPECT_EQ(Selected(page), "New User2");

  // After a commit the new entry is selected, so Anna12 is selected again before each copy.
  Select(page, "Anna12");
  EXPECT_EQ(sheet_->userName(), "Anna12");
  page.OnCopy();
  page.CommitRename();
  Select(page, "Anna12");
  page.OnCopy();
  page.CommitRename();
  EXPECT_EQ(Names(page),
            (std::vector<std::string>{"Anna", "Anna12", "Anna2", "Bob", "New User", "New User2"}));
  EXPECT_TRUE(page.IsModified());
}

// The unapplied edit to the copy (44) goes both to the new user and into Anna12's own roster
// entry. So moving off a user stores that user's pending edits.
TEST_F(UsersPageTest, ACopyTakesTheSelectedUsersUnappliedEdits) {
  SettingsPage_Users& page = Page();
  sheet_->optionsCopy().clicking.Dwell_BoxSize = 44;
  page.OnCopy();
  page.CommitRename();
  EXPECT_EQ(sheet_->userName(), "Anna");
  EXPECT_EQ(sheet_->optionsCopy().clicking.Dwell_BoxSize, 44);
  EXPECT_EQ(page.roster().Find("Anna12")->clicking.Dwell_BoxSize, 44);
}

// With a single user, Delete leaves the list as it was.
TEST_F(UsersPageTest, TheLastUserCannotBeDeleted) {
  WriteFileBytes(data_ / "UserList.txt", "Anna12\n");
  SettingsPage_Users& page = Page();
  page.OnDelete();
  EXPECT_EQ(Names(page), std::vector<std::string>{"Anna12"});
}

// Deleting the current user selects the next one and loads that user's file, so Dwell_Time reads 9
// from Bob's settings.
TEST_F(UsersPageTest, DeleteSelectsTheNextUserAndLoadsTheirOptions) {
  SettingsPage_Users& page = Page();
  page.OnDelete();
  EXPECT_EQ(Names(page), std::vector<std::string>{"Bob"});
  EXPECT_EQ(sheet_->userName(), "Bob");
  EXPECT_EQ(sheet_->optionsCopy().clicking.Dwell_Time, 9);
}

// Each case starts by selecting the current user and opening the editor. "Bob" is a duplicate and
// " " is refused. Both bring up an error, put "Anna12" back and keep the editor open. "bob"
// differs only by case, so it is accepted and renames Anna12.
TEST_F(UsersPageTest, RenamesAreCaseSensitiveAndRefuseDuplicatesAndBlankNames) {
  SettingsPage_Users& page = Page();
  struct Case {
    const char* typed;
    const char* errorKey;  // null: taken
    const char* selectedAfter;
  };
  const Case cases[] = {
      {"Bob", "User_Name_Already_Exists_Error", "Anna12"},
      {" ", "User_Name_Invalid_Error", "Anna12"},
      {"bob", nullptr, "bob"},
  };
  for (const Case& c : cases) {
    Select(page, sheet_->userName());
    page.OnRename();
    ASSERT_TRUE(page.renaming()) << c.typed;
    QString message;
    // The answer has to be queued before typing, because the error box opens during the Return key
    // press.
    if (c.errorKey != nullptr) AnswerNextMessageBox(QMessageBox::Ok, &message);
    TypeName(page, c.typed);
    if (c.errorKey != nullptr) {
      EXPECT_EQ(message.toStdString(),
                languages_.GetLanguageText("IDD_SettingsPage_Users", c.errorKey))
          << c.typed;
      EXPECT_TRUE(page.renaming()) << c.typed;
      EXPECT_EQ(page.renameEditor()->text(), "Anna12") << "the old name is put back";
      // Committing a name that has not changed closes the editor without an error.
      page.CommitRename();  // unchanged: taken as it is
    }
    EXPECT_FALSE(page.renaming()) << c.typed;
    EXPECT_EQ(Selected(page), c.selectedAfter) << c.typed;
  }
  EXPECT_EQ(Names(page), (std::vector<std::string>{"Bob", "bob"}));
  EXPECT_EQ(sheet_->userName(), "bob");
}

TEST_F(UsersPageTest, TheRenameEditorRefusesCharactersANameCannotHoldAsTheyAreTyped) {
  SettingsPage_Users& page = Page();
  page.OnRename();
  // From this input only the letters, digits, space and underscore survive. Here that leaves "Ann
  // B_1".
  TypeName(page, "Ann/..\xE9 B_1");
  EXPECT_EQ(Names(page), (std::vector<std::string>{"Ann B_1", "Bob"}));
}

// OnListArrow(1) moves down one row and stops at the last row. Returning to Anna12 brings back her
// unapplied 44, while Bob shows his file's values instead.
TEST_F(UsersPageTest, SwitchingUsersKeepsEachUsersUnappliedEdits) {
  SettingsPage_Users& page = Page();
  sheet_->optionsCopy().clicking.Dwell_BoxSize = 44;
  page.OnListArrow(1);  // down to Bob
  EXPECT_EQ(sheet_->userName(), "Bob");
  EXPECT_EQ(sheet_->optionsCopy().clicking.Dwell_Time, 9);
  EXPECT_NE(sheet_->optionsCopy().clicking.Dwell_BoxSize, 44);
  page.OnListArrow(1);  // already the last entry
  EXPECT_EQ(Selected(page), "Bob");
  page.OnListArrow(-1);
  EXPECT_EQ(sheet_->userName(), "Anna12");
  EXPECT_EQ(sheet_->optionsCopy().clicking.Dwell_BoxSize, 44);
}

TEST_F(UsersPageTest, SelectingAUserReloadsTheOtherPages) {
  OpenSheet();
  auto& clicking = ShowPage<SettingsPage_Clicking>("IDD_SettingsPage_Clicking");
  auto& page = ShowPage<SettingsPage_Users>("IDD_SettingsPage_Users");
  Select(page, "Bob");
  // Selecting Bob reloads pages that are already built. His stored Dwell_Time of 9 shows as "0.9".
  EXPECT_EQ(clicking.findChild<QLineEdit*>("IDC_txtDwellTime")->text(), "0.9");
}

// Exporting to "Anna.dat" writes "Anna.txt" and no .dat file. The system keys go to
// System_Settings.txt in the same folder. Importing that file while Bob is selected fills Bob's
// copy from both files and keeps his name. An export onto a path that is a folder fails, and a
// message box is shown.
TEST_F(UsersPageTest, ExportWritesATextFileAndTheSystemFileBesideItAndImportReadsThemBack) {
  SettingsPage_Users& page = Page();
  const std::filesystem::path exports = folder_ / "exports";
  std::filesystem::create_directories(exports);
  sheet_->optionsCopy().clicking.Dwell_BoxSize = 44;  // a user key
  sheet_->optionsCopy().clicking.Click_Delay = 250;   // a system key
  ASSERT_TRUE(page.ExportTo(exports / "Anna.dat"));
  EXPECT_FALSE(std::filesystem::exists(exports / "Anna.dat"));
  EXPECT_NE(ReadFileBytes(exports / "Anna.txt").find("[Dwell_BoxSize] = 44"), std::string::npos);
  EXPECT_NE(ReadFileBytes(exports / "System_Settings.txt").find("[Click_Delay] = 250"),
            std::string::npos);

  Select(page, "Bob");
  page.ImportFrom(exports / "Anna.txt");
  EXPECT_EQ(sheet_->userName(), "Bob");
  EXPECT_EQ(sheet_->optionsCopy().clicking.Dwell_BoxSize, 44);
  EXPECT_EQ(sheet_->optionsCopy().clicking.Click_Delay, 250);

  // A folder named like the target file makes the write fail. The message box that follows is
  // answered with Ok.
  std::filesystem::create_directories(exports / "Blocked.txt");
  AnswerNextMessageBox(QMessageBox::Ok);
  EXPECT_FALSE(page.ExportTo(exports / "Blocked.txt"));
}

// Apply after a rename moves both calibration files to the new name; their bytes still read
// "Anna12". It also writes the settings file and the user list under the new name, makes the
// renamed user current in the startup state and the host's label, and clears the modified mark.
TEST_F(UsersPageTest, ApplyAfterARenameMovesTheCalibrationsAndMakesTheUserCurrent) {
  SettingsPage_Users& page = Page();
  page.OnRename();
  TypeName(page, "Ann");
  ASSERT_TRUE(sheet_->OnApplyNow());

  EXPECT_FALSE(Exists("Calibration_Anna12.cal"));
  EXPECT_FALSE(Exists("SondrelCalibration_Anna12.cal"));
  EXPECT_EQ(ReadFileBytes(data_ / "Calibration_Ann.cal"), "Anna12");
  EXPECT_EQ(ReadFileBytes(data_ / "SondrelCalibration_Ann.cal"), "Anna12");
  EXPECT_TRUE(Exists("Settings_Ann.txt"));
  EXPECT_EQ(ReadFileBytes(data_ / "UserList.txt"), "Ann\nBob\n");
  EXPECT_EQ(startup_.currentUserName, "Ann");
  EXPECT_EQ(host_.currentUserText, "Current User: Ann");
  EXPECT_FALSE(page.IsModified());
}

// A calibration file of the tracker's kind whose record 0 holds a valid left eye: the bytes the
// exchange library writes (tag, record count, id, then per eye the valid byte, score, exclusions,
// screen size and a fit block, here one with no coefficients and no targets).
std::string CalibrationFileWithValidLeftEye() {
  std::string bytes;
  // Appends the raw bytes of each value in host byte order. The width comes from the value's type,
  // so each literal below is typed on purpose: uint32_t, int32_t, double or uint8_t.
  const auto put = [&bytes](auto value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  // A header made of the tag, a record count of 1 and an id of 0.
  put(kUserCalibrationFileTag);
  put(std::uint32_t{1});
  put(std::int32_t{0});
  // Two eyes with the same layout. Only the first is marked valid.
  for (const bool valid : {true, false}) {
    put(static_cast<std::uint8_t>(valid));
    // A double, so eight bytes.
    put(2.0);  // score in mm
    for (const std::int32_t value : {0, 1280, 1024}) put(value);
    for (int axis = 0; axis < 2; ++axis) {
      // For each axis, three 32-bit zeros.
      for (const std::uint32_t value : {0u, 0u, 0u}) put(value);  // powers, no coefficients
    }
    put(std::uint8_t{0});
    for (const std::int32_t value : {1024, 0, 1280, 0, 0, 0}) put(value);  // bounds, bias
    put(std::uint32_t{0});
  }
  return bytes;
}

// Bob's calibration cannot be read in either case. After Apply makes Bob current, no left-eye fit
// is valid any more and the score reads 1000.0. Each pass reloads Anna12's calibration first, so
// the earlier pass leaves nothing in force.
TEST_F(UsersPageTest, ApplyingAnotherUserWithoutAReadableCalibrationLeavesNoCalibrationInForce) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> putInPlace;
  } cases[] = {
      {"a file with bytes after its records",
       [](const std::filesystem::path& file) {
         // A well-formed file followed by one extra byte, which the loader must refuse.
         WriteFileBytes(file, CalibrationFileWithValidLeftEye() + "x");
       }},
      {"a folder",
       [](const std::filesystem::path& file) {
         std::filesystem::remove(file);
         std::filesystem::create_directories(file);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startup_.currentUserName = "Anna12";
    WriteFileBytes(data_ / "Calibration_Anna12.cal", CalibrationFileWithValidLeftEye());
    calibrations_.Load("Anna12");  // as at start-up
    ASSERT_TRUE(Calibrate_CurrentLeftValid()) << "Anna12's calibration is in force";
    // remove_all is used because the earlier pass may have left a folder at this path.
    std::filesystem::remove_all(data_ / "Calibration_Bob.cal");
    c.putInPlace(data_ / "Calibration_Bob.cal");

    SettingsPage_Users& page = Page();
    Select(page, "Bob");
    ASSERT_TRUE(sheet_->OnApplyNow());
    ASSERT_EQ(startup_.currentUserName, "Bob");
    EXPECT_FALSE(Calibrate_CurrentLeftValid()) << "Bob's gaze would run through Anna12's fit";
    EXPECT_EQ(Calibrate_CurrentLeftScore(), 1000.0);
  }
}

// Pressing OK with the editor still open commits the typed name before applying. The calibration
// files and the user list therefore end up under "Ann".
TEST_F(UsersPageTest, OkWhileARenameIsOpenTakesTheNewNameFirst) {
  Settings& sheet = OpenSheet();
  WhenModalOpens([&](QWidget*) {
    auto& page = ShowPage<SettingsPage_Users>("IDD_SettingsPage_Users");
    page.OnRename();
    page.renameEditor()->setText("Ann");  // typed, not yet committed
    sheet.findChild<QPushButton*>("IDC_btnMyOK")->click();
  });
  EXPECT_EQ(sheet.DoModal(), Settings::kResultOk);
  EXPECT_EQ(startup_.currentUserName, "Ann");
  EXPECT_EQ(ReadFileBytes(data_ / "Calibration_Ann.cal"), "Anna12");
  EXPECT_EQ(ReadFileBytes(data_ / "UserList.txt"), "Ann\nBob\n");
}

// After the delete, Bob's settings file is replaced by a folder, so writing it fails. OnApplyNow
// then returns false and shows a message naming the file. Nothing else is applied: live_ keeps 17,
// Anna12 stays current, her calibration is not deleted and the user list is unchanged.
TEST_F(UsersPageTest, AFailedWriteIsShownAndNothingIsApplied) {
  SettingsPage_Users& page = Page();
  page.OnDelete();  // Anna12 goes; Bob becomes the user
  sheet_->optionsCopy().toolbar.Toolbar_ButtonSizeX = 33;
  std::filesystem::remove(data_ / "Settings_Bob.txt");
  std::filesystem::create_directories(data_ / "Settings_Bob.txt");
  QString message;
  AnswerNextMessageBox(QMessageBox::Ok, &message);
  EXPECT_FALSE(sheet_->OnApplyNow());
  EXPECT_NE(message.toStdString().find("Settings_Bob.txt"), std::string::npos);
  EXPECT_EQ(live_.toolbar.Toolbar_ButtonSizeX, 17);
  EXPECT_EQ(startup_.currentUserName, "Anna12");
  EXPECT_TRUE(Exists("Calibration_Anna12.cal"));
  EXPECT_EQ(ReadFileBytes(data_ / "UserList.txt"), "Anna12\nBob\n");
}

// Cancel deletes the calibration files made under a user name that was added in the sheet. The
// existing users' files, the user list and the current user stay as they were.
TEST_F(UsersPageTest, CancelDropsTheCalibrationsOfUsersAddedInTheSheet) {
  Settings& sheet = OpenSheet();
  WhenModalOpens([&](QWidget*) {
    auto& page = ShowPage<SettingsPage_Users>("IDD_SettingsPage_Users");
    page.OnAdd();
    page.CommitRename();
    // Calibrated from the sheet under the new name.
    WriteFileBytes(data_ / "Calibration_New User.cal", "new");
    WriteFileBytes(data_ / "SondrelCalibration_New User.cal", "new");
    sheet.findChild<QPushButton*>("IDCANCEL")->click();
  });
  EXPECT_EQ(sheet.DoModal(), Settings::kResultCancel);
  EXPECT_FALSE(Exists("Calibration_New User.cal"));
  EXPECT_FALSE(Exists("SondrelCalibration_New User.cal"));
  EXPECT_TRUE(Exists("Calibration_Anna12.cal"));
  EXPECT_EQ(ReadFileBytes(data_ / "UserList.txt"), "Anna12\nBob\n");
  EXPECT_EQ(startup_.currentUserName, "Anna12");
}

}  // namespace
}  // namespace vistrel
