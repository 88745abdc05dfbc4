// The users' files in a data folder after the Users page's Apply and Cancel: settings files
// written, renamed and removed, calibration files following a rename and going with a deleted
// user, the system file from the current user, the user list, and a failed write that leaves
// every old file in place.
#include "UserRoster.h"

#include <gtest/gtest.h>

#include "Log.h"
#include "SettingsStore.h"
#include "TempDataFolder.h"

namespace vistrel {
namespace {

using test::ReadFileBytes;
using test::TempDataFolder;
using test::WriteFileBytes;

// The fixture gives Anna and Bob a settings file and two calibration files each in a data folder,
// points the log there and loads the roster with Bob as current user.
class UserRosterTest : public ::testing::Test {
 protected:
  // settings_ is built from folder_ and store_, which are declared before it and so already
  // constructed; reordering the members would hand it unconstructed objects.
  UserRosterTest() : settings_(store_, {folder_ / "common", {}, nullptr, nullptr}) {
    // The data folder must exist before the log is pointed at it and before any file is written
    // into it.
    std::filesystem::create_directories(data_);
    ProcessLog().SetFolder(data_);
    // Anna and Bob, each with a settings file (Anna's with a line of her own), calibrations.
    Write("UserList.txt", "Anna\nBob\n");
    Write("Settings_Anna.txt", "// Anna's own note\n[Dwell_Time] = 7\n");
    Write("Settings_Bob.txt", "[Dwell_Time] = 9\n");
    for (const char* user : {"Anna", "Bob"}) {
      Write(std::string("Calibration_") + user + ".cal", std::string("calibration of ") + user);
      Write(std::string("SondrelCalibration_") + user + ".cal", std::string("device ") + user);
    }
    roster_.Load(data_, "Bob", settings_);
  }

  void Write(const std::string& name, const std::string& bytes) {
    WriteFileBytes(data_ / name, bytes);
  }
  std::string Read(const std::string& name) const { return ReadFileBytes(data_ / name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(data_ / name); }
  // The value the settings file gives the key, as the loader reads it.
  std::string Value(const std::string& file, const std::string& key) {
    SettingsStore store;
    if (!store.LoadSettingsFile(data_ / file)) return "<no file>";
    const SettingsStore::Entry* entry = store.Find(key);
    return entry != nullptr ? entry->value : "<no key>";
  }
  UserRoster::ApplyResult Apply(const std::string& currentUser) {
    return roster_.Apply(data_, currentUser, settings_);
  }

  TempDataFolder folder_;
  // Initialised from folder_, so folder_ must stay declared above it.
  std::filesystem::path data_ = folder_ / "data";
  SettingsStore store_;
  UserSettings settings_;
  UserRoster roster_;
};

TEST_F(UserRosterTest, EachUserLoadsTheirOwnFile) {
  ASSERT_NE(roster_.Find("Anna"), nullptr);
  ASSERT_NE(roster_.Find("Bob"), nullptr);
  EXPECT_EQ(roster_.Find("Anna")->clicking.Dwell_Time, 7);
  EXPECT_EQ(roster_.Find("Bob")->clicking.Dwell_Time, 9);
  // Straight after Load the roster counts as unchanged.
  EXPECT_FALSE(roster_.ChangedSinceBaseline());
}

// A rename moves every file of the user: the settings file keeps Anna's own comment line, so its
// lines are carried over. Both calibration files move, the list is rewritten and Bob's files stay
// as they were. After a successful Apply the baseline and originalUsers follow the new names.
TEST_F(UserRosterTest, ARenamedUserTakesTheirSettingsAndCalibrationsToTheNewName) {
  roster_.Rename("Anna", "Ann");
  EXPECT_TRUE(roster_.ChangedSinceBaseline());
  ASSERT_TRUE(Apply("Bob").ok());

  EXPECT_FALSE(Exists("Settings_Anna.txt"));
  EXPECT_EQ(Value("Settings_Ann.txt", "Dwell_Time"), "7");
  EXPECT_NE(Read("Settings_Ann.txt").find("// Anna's own note"), std::string::npos);
  EXPECT_FALSE(Exists("Calibration_Anna.cal"));
  EXPECT_FALSE(Exists("SondrelCalibration_Anna.cal"));
  EXPECT_EQ(Read("Calibration_Ann.cal"), "calibration of Anna");
  EXPECT_EQ(Read("SondrelCalibration_Ann.cal"), "device Anna");
  EXPECT_EQ(Read("UserList.txt"), "Ann\nBob\n");
  EXPECT_EQ(Read("Calibration_Bob.cal"), "calibration of Bob");
  EXPECT_FALSE(roster_.ChangedSinceBaseline());
  EXPECT_EQ(roster_.originalUsers(), (UserNames{"Ann", "Bob"}));
}

// Three renames swap the names through "Tmp". Apply must move each user's files to their final
// name, leaving nothing under "Tmp" and not letting one user's files overwrite the other's.
TEST_F(UserRosterTest, UsersWhoSwappedNamesKeepTheirOwnFiles) {
  roster_.Rename("Anna", "Tmp");
  roster_.Rename("Bob", "Anna");
  roster_.Rename("Tmp", "Bob");
  ASSERT_TRUE(Apply("Bob").ok());

  EXPECT_EQ(Read("Calibration_Bob.cal"), "calibration of Anna");
  EXPECT_EQ(Read("Calibration_Anna.cal"), "calibration of Bob");
  EXPECT_EQ(Read("SondrelCalibration_Bob.cal"), "device Anna");
  EXPECT_EQ(Value("Settings_Bob.txt", "Dwell_Time"), "7");
  EXPECT_EQ(Value("Settings_Anna.txt", "Dwell_Time"), "9");
  EXPECT_FALSE(Exists("Settings_Tmp.txt"));
  EXPECT_FALSE(Exists("Calibration_Tmp.cal"));
  EXPECT_EQ(Read("UserList.txt"), "Anna\nBob\n");
}

// A calibration already under the new name is newer than the renamed user's old one. Apply keeps
// it and still removes the old-name file; the device calibration, with nothing in its way, is
// moved.
TEST_F(UserRosterTest, ACalibrationMadeUnderTheNewNameIsKept) {
  roster_.Rename("Anna", "Ann");
  Write("Calibration_Ann.cal", "new calibration");  // calibrated from the sheet after the rename
  ASSERT_TRUE(Apply("Bob").ok());
  EXPECT_EQ(Read("Calibration_Ann.cal"), "new calibration");
  EXPECT_FALSE(Exists("Calibration_Anna.cal"));
  EXPECT_EQ(Read("SondrelCalibration_Ann.cal"), "device Anna");
}

TEST_F(UserRosterTest, ADeletedUsersFilesGoAndNewUsersStartFromTheirOptions) {
  roster_.Remove("Bob");
  LiveOptions options = *roster_.Find("Anna");
  options.clicking.Dwell_Time = 12;
  // "Anna" is taken, so Add numbers the new user "Anna2". The new user's options come from the
  // copied LiveOptions, Dwell_Time 12.
  EXPECT_EQ(roster_.Add("Anna", options), "Anna2");
  // A stale file already at the new user's name must be replaced whole, not merged: its key must
  // be gone after Apply.
  Write("Settings_Anna2.txt", "[Stale_Key] = from someone before\n");
  ASSERT_TRUE(Apply("Anna").ok());

  for (const char* gone :
       {"Settings_Bob.txt", "Calibration_Bob.cal", "SondrelCalibration_Bob.cal"}) {
    EXPECT_FALSE(Exists(gone)) << gone;
  }
  EXPECT_EQ(Value("Settings_Anna2.txt", "Dwell_Time"), "12");
  EXPECT_EQ(Value("Settings_Anna2.txt", "Stale_Key"), "<no key>");
  EXPECT_EQ(Read("Calibration_Anna.cal"), "calibration of Anna");
  EXPECT_EQ(Read("UserList.txt"), "Anna\nAnna2\n");
}

// Both users get different Click_Delay values, and Apply runs once with each as current user. This
// shows the system file takes the current user's values rather than those of the first or last
// name in the set.
TEST_F(UserRosterTest, TheSystemFileHoldsTheCurrentUsersValuesWhateverTheNameOrder) {
  for (const auto& [name, delayMs] : {std::pair{"Anna", 300}, std::pair{"Bob", 700}}) {
    LiveOptions options = *roster_.Find(name);
    options.clicking.Click_Delay = delayMs;
    roster_.Store(name, options);
  }
  ASSERT_TRUE(Apply("Anna").ok());
  EXPECT_EQ(Value("System_Settings.txt", "Click_Delay"), "300");
  ASSERT_TRUE(Apply("Bob").ok());
  EXPECT_EQ(Value("System_Settings.txt", "Click_Delay"), "700");
}

// A folder at the renamed settings file's name makes that write fail. failedFiles then names only
// that path, no old file is removed or renamed and the list is not rewritten. The roster stays
// changed with its original users, so a later Apply starts from the same state.
TEST_F(UserRosterTest, AFailedWriteLeavesEveryOldFileAndTheRosterUnapplied) {
  roster_.Remove("Bob");
  roster_.Rename("Anna", "Ann");
  std::filesystem::create_directories(data_ / "Settings_Ann.txt");  // cannot become a file

  const UserRoster::ApplyResult result = Apply("Ann");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.failedFiles, std::vector<std::filesystem::path>{data_ / "Settings_Ann.txt"});
  for (const char* kept : {"Settings_Anna.txt", "Settings_Bob.txt", "Calibration_Anna.cal",
                           "Calibration_Bob.cal", "SondrelCalibration_Bob.cal"}) {
    EXPECT_TRUE(Exists(kept)) << kept;
  }
  EXPECT_EQ(Read("UserList.txt"), "Anna\nBob\n");
  EXPECT_TRUE(roster_.ChangedSinceBaseline());
  EXPECT_EQ(roster_.originalUsers(), (UserNames{"Anna", "Bob"}));
}

TEST_F(UserRosterTest, ARenamedUsersOldFileThatCannotBeReadStopsTheApplyAndIsKept) {
  // Anna's file grew beyond what a settings file can be: renaming her must not drop its lines.
  std::filesystem::resize_file(data_ / "Settings_Anna.txt", kMaxSettingsFileBytes + 1);
  roster_.Rename("Anna", "Ann");

  const UserRoster::ApplyResult result = Apply("Bob");
  ASSERT_FALSE(result.ok());
  // The unreadable old file is the one reported, and it is left at its full size rather than
  // truncated or replaced.
  EXPECT_EQ(result.failedFiles, std::vector<std::filesystem::path>{data_ / "Settings_Anna.txt"});
  EXPECT_EQ(std::filesystem::file_size(data_ / "Settings_Anna.txt"), kMaxSettingsFileBytes + 1);
  EXPECT_FALSE(Exists("Settings_Ann.txt"));
  EXPECT_EQ(Read("UserList.txt"), "Anna\nBob\n");
  EXPECT_TRUE(roster_.ChangedSinceBaseline());
}

// The new user and Anna's new name, "Ann", are both dropped by the cancel, so their calibrations
// made after loading go. The files of the loaded names and the user list stay.
TEST_F(UserRosterTest, CancelRemovesOnlyCalibrationsOfUsersItDrops) {
  roster_.Add("New User", *roster_.Find("Anna"));
  roster_.Rename("Anna", "Ann");
  Write("Calibration_New User.cal", "made in the sheet");
  Write("SondrelCalibration_Ann.cal", "made in the sheet");

  roster_.DiscardAddedUsers(data_);
  EXPECT_FALSE(Exists("Calibration_New User.cal"));
  EXPECT_FALSE(Exists("SondrelCalibration_Ann.cal"));
  for (const char* kept : {"Calibration_Anna.cal", "SondrelCalibration_Anna.cal",
                           "Calibration_Bob.cal", "Settings_Anna.txt"}) {
    EXPECT_TRUE(Exists(kept)) << kept;
  }
  EXPECT_EQ(Read("UserList.txt"), "Anna\nBob\n");
}

}  // namespace
}  // namespace vistrel
