// Start-up's first steps from a fresh or a used data folder: start-up file, language choice,
// both languages, and the current user's settings.
#include "ReadStartupFile.h"

#include <gtest/gtest.h>

#include "Log.h"
#include "TempDataFolder.h"
#include "platform/FileLock.h"

namespace vistrel {
namespace {

using test::TempDataFolder;
using test::WriteFileBytes;

// The element names differ from the other test file's L/S/T, yet the lookups here still find IDOK.
// The version and the IDOK text vary, so a test can tell which file was loaded.
std::string LanguageFile(const char* version, const char* okText) {
  return std::string("<Language NAME=\"Vistrel\" VERSION=\"") + version +
         "\"><Section ID=\"IDD_Exit\"><String ID=\"IDOK\" TEXT=\"" + okText +
         "\"/></Section></Language>";
}

class ReadStartupFileTest : public ::testing::Test {
 protected:
  // Two languages at 6.01 and one at "6.0", which plays a file of another version.
  ReadStartupFileTest() {
    std::filesystem::create_directories(data_);
    std::filesystem::create_directories(lang_);
    ProcessLog().SetFolder(data_);
    LogMessage("First Line");
    WriteFileBytes(lang_ / "english_v6.vstl", LanguageFile("6.01", "Yes"));
    WriteFileBytes(lang_ / "Deutsch_v6.vstl", LanguageFile("6.01", "Ja"));
    WriteFileBytes(lang_ / "Alt_v6.vstl", LanguageFile("6.0", "Oui"));
  }

  // The two callbacks count how often the language dialog is asked and the options are published,
  // and selectLanguage answers with choice_.
  StartupContext Context() {
    StartupContext context{data_, values_, languages_, settings_, block_, false, nullptr, nullptr};
    context.selectLanguage = [this] {
      ++selections_;
      return choice_;
    };
    context.publishOptions = [this] { ++publications_; };
    return context;
  }

  TempDataFolder folder_;
  std::filesystem::path data_ = folder_ / "data";
  std::filesystem::path lang_ = folder_ / "lang";
  StartupValues values_;
  Languages languages_;
  SettingsStore store_;
  // The common folder is never created, so no default file exists and the load falls back to
  // built-in defaults; no device is bound.
  UserSettings settings_{
      store_, {folder_ / "common", data_ / "Calibration Data", &values_.videoCap, nullptr}};
  LiveOptions block_{};
  LanguageChoice choice_;
  int selections_ = 0;
  int publications_ = 0;
};

TEST_F(ReadStartupFileTest, AFreshDataFolderWithoutALanguageEndsOrGoesOnHidden) {
  struct Case {
    bool hidden;
    bool withDialog;
    StartupReadResult expected;
    int expectedSelections;
  };
  // A hidden start ends without asking. A visible start asks once when it has a dialog and none
  // without one. choice_ is left default here, and in every case the start-up file is written
  // anyway and no language is loaded.
  for (const Case c : {Case{true, true, StartupReadResult::kNoLanguageHidden, 0},
                       Case{false, true, StartupReadResult::kNoLanguageExited, 1},
                       Case{false, false, StartupReadResult::kNoLanguageExited, 0}}) {
    selections_ = 0;
    StartupContext context = Context();
    context.hidden = c.hidden;
    if (!c.withDialog) context.selectLanguage = nullptr;
    EXPECT_EQ(ReadStartupFile(context), c.expected) << c.hidden << c.withDialog;
    EXPECT_EQ(selections_, c.expectedSelections) << c.hidden << c.withDialog;
    EXPECT_EQ(publications_, 0);
    EXPECT_TRUE(std::filesystem::exists(data_ / kStartupFileName));
    EXPECT_FALSE(languages_.selected.usable());
  }
}

TEST_F(ReadStartupFileTest, AChosenLanguageAndTheUsersSettingsLoadAndSurviveTheNextStart) {
  // The first path becomes the default language and the second the selected one, as the expected
  // "Ja" and "Yes" show.
  choice_ = {true, lang_ / "english_v6.vstl", lang_ / "Deutsch_v6.vstl"};
  ASSERT_EQ(ReadStartupFile(Context()), StartupReadResult::kRead);
  EXPECT_EQ(selections_, 1);
  EXPECT_EQ(publications_, 1);
  EXPECT_EQ(languages_.GetLanguageText("IDD_Exit", "IDOK"), "Ja");
  EXPECT_EQ(languages_.defaultLanguage.Text("IDD_Exit", "IDOK"), "Yes");
  // No user file exists yet, so Dwell_Time is the built-in default.
  EXPECT_EQ(block_.clicking.Dwell_Time, 15);

  values_.currentUserName = "Anna";
  ASSERT_TRUE(WriteStartupFile(data_, values_));
  WriteFileBytes(data_ / "Settings_Anna.txt", "[Dwell_Time] 30");
  // Both are reset, so the second start must get the user name and the language back from the
  // start-up file alone.
  values_ = StartupValues{};
  languages_.selected.Clear();
  ASSERT_EQ(ReadStartupFile(Context()), StartupReadResult::kRead);
  EXPECT_EQ(selections_, 1);  // not asked again
  EXPECT_EQ(values_.currentUserName, "Anna");
  EXPECT_EQ(languages_.GetLanguageText("IDD_Exit", "IDOK"), "Ja");
  EXPECT_EQ(block_.clicking.Dwell_Time, 30);
}

TEST_F(ReadStartupFileTest, ALanguageOfAnotherVersionOrAMissingOneIsChosenAgain) {
  // A selected file with another version (6.0) and a missing file both make the start ask again.
  for (const char* selected : {"Alt_v6.vstl", "Gone_v6.vstl"}) {
    values_.selectedLanguagePath = (lang_ / selected).string();
    values_.defaultLanguagePath = (lang_ / "english_v6.vstl").string();
    ASSERT_TRUE(WriteStartupFile(data_, values_));
    selections_ = 0;
    choice_ = {true, lang_ / "english_v6.vstl", lang_ / "english_v6.vstl"};
    EXPECT_EQ(ReadStartupFile(Context()), StartupReadResult::kRead) << selected;
    EXPECT_EQ(selections_, 1) << selected;
    EXPECT_EQ(values_.selectedLanguagePath, (lang_ / "english_v6.vstl").string()) << selected;
  }
}

TEST_F(ReadStartupFileTest, AMissingDefaultLanguageLeavesItEmpty) {
  values_.selectedLanguagePath = (lang_ / "Deutsch_v6.vstl").string();
  values_.defaultLanguagePath = (lang_ / "missing_v6.vstl").string();
  ASSERT_TRUE(WriteStartupFile(data_, values_));
  std::string problem;
  // The default tree is loaded beforehand, so the test shows that a missing default file empties
  // it rather than keeping the stale one.
  ASSERT_TRUE(languages_.defaultLanguage.Parse(LanguageFile("6.01", "stale"), problem));
  ASSERT_EQ(ReadStartupFile(Context()), StartupReadResult::kRead);
  EXPECT_FALSE(languages_.defaultLanguage.usable());
  EXPECT_EQ(languages_.GetLanguageText("IDD_Exit", "IDOK"), "Ja");
}

TEST_F(ReadStartupFileTest, AStartupFileInUseLeavesEverythingAsItWas) {
  // Holding the lock beside the start-up file makes ReadStartupFile report kCannotOpen.
  const platform::FileLock held =
      platform::FileLock::tryAcquire(platform::FileLock::besideFile(data_ / kStartupFileName));
  ASSERT_TRUE(held.isHeld());
  values_.currentUserName = "kept";
  EXPECT_EQ(ReadStartupFile(Context()), StartupReadResult::kCannotOpen);
  EXPECT_EQ(values_.currentUserName, "kept");
  EXPECT_EQ(selections_, 0);
  EXPECT_EQ(publications_, 0);
  // block_ was zero-initialised and stays so: no settings were loaded.
  EXPECT_EQ(block_.clicking.Dwell_Time, 0);
}

}  // namespace
}  // namespace vistrel
