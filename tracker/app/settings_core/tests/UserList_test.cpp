// The user list file and the user-name rules: which lines become users, trimming, the allowed
// characters and the start-up file's length limit, the base name of a copy and the numbering of
// new names.
#include "UserList.h"

#include <gtest/gtest.h>

#include "HostileFiles.h"
#include "MutationFuzz.h"
#include "StartupFile.h"
#include "TempDataFolder.h"

namespace vistrel {
namespace {

using test::ReadFileBytes;
using test::TempDataFolder;
using test::WriteFileBytes;

// The file mixes lines the loader must drop with lines it must keep. The expected set leaves out
// the 0xE9 byte's name, the name with a slash, the blank and white-space-only lines and the
// 40-byte name. "Bob" is kept once trimmed, and "Carl" is kept without a final line feed. "Default
// User" is in the set although the file never lists it.
TEST(UserListTest, OnlyValidTrimmedNamesAreReadAndTheCurrentUserJoinsThem) {
  TempDataFolder folder;
  // 39 bytes is the longest name kept; the same run with one more byte, 40 bytes, is dropped.
  const std::string longest(39, 'x');
  WriteFileBytes(folder / "UserList.txt",
                 "Anna\n"
                 "  Bob  \n"
                 "Jos\xE9\n"      // an accented letter (Windows-1252)
                 "Eve/Mallory\n"  // a slash would reach into another folder
                 "\n"
                 "   \r\n" +
                     longest + "\n" + longest + "y\n" +  // the start-up file holds 39 bytes
                     "Carl");                            // the last line has no line feed
  const UserNames users = LoadUserList(folder.path(), "Default User");
  EXPECT_EQ(users, (UserNames{"Anna", "Bob", "Carl", "Default User", longest}));
}

TEST(UserListTest, AMissingListYieldsOnlyTheCurrentUser) {
  TempDataFolder folder;
  EXPECT_EQ(LoadUserList(folder.path(), "Default User"), (UserNames{"Default User"}));
  // A current user name that breaks the rules is not added, so the result is empty rather than
  // holding an invalid name.
  EXPECT_EQ(LoadUserList(folder.path(), "no/user"), UserNames{});
}

TEST(UserListTest, NamesAreSavedInSetOrderOneALineAndAFailedWriteKeepsTheOldList) {
  TempDataFolder folder;
  // The set orders names by byte value, so "Bob" comes before "bob", and names differing only in
  // case are both kept.
  ASSERT_TRUE(SaveUserList(folder.path(), {"bob", "Bob", "Anna"}));
  EXPECT_EQ(ReadFileBytes(folder / "UserList.txt"), "Anna\nBob\nbob\n");

  // A folder standing at the file's name makes the write fail, and the check after it shows the
  // failed write leaves that folder in place.
  std::filesystem::create_directories(folder / "blocked" / "UserList.txt");
  EXPECT_FALSE(SaveUserList(folder / "blocked", {"Anna"}));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "blocked" / "UserList.txt"));
}

TEST(UserListTest, UserNameRules) {
  struct Case {
    std::string name;
    bool valid;
    std::string trimmed;
  };
  // IsValidUserName trims its argument in place whether or not it accepts it: " " becomes "" and
  // is refused. UTF-8 bytes, a slash, ".." and 40 bytes are refused with the text unchanged.
  const Case cases[] = {
      {"  Bob  ", true, "Bob"},
      {"\tAnna_2 x\r", true, "Anna_2 x"},
      {" ", false, ""},
      {"", false, ""},
      {"a/b", false, "a/b"},
      {"Zo\xC3\xAB", false, "Zo\xC3\xAB"},
      {"..", false, ".."},
      {std::string(39, 'n'), true, std::string(39, 'n')},
      {std::string(40, 'n'), false, std::string(40, 'n')},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    EXPECT_EQ(IsValidUserName(name), c.valid) << "'" << c.name << "'";
    EXPECT_EQ(name, c.trimmed) << "'" << c.name << "'";
  }
  // As typed, only the characters and the length count: a name may be unfinished.
  EXPECT_TRUE(IsAcceptableUserNameInput(""));
  EXPECT_TRUE(IsAcceptableUserNameInput("Anna "));
  EXPECT_FALSE(IsAcceptableUserNameInput("Anna/"));
  EXPECT_FALSE(IsAcceptableUserNameInput(std::string(40, 'n')));
}

// Only trailing digits go: "A1b2" keeps its inner digit, and "12" keeps its first character "1".
TEST(UserListTest, CopiesDropTrailingDigitsButNeverTheFirstCharacter) {
  const std::pair<const char*, const char*> cases[] = {
      {"Anna12", "Anna"}, {"7", "7"}, {"12", "1"}, {"Anna", "Anna"}, {"A1b2", "A1b"}};
  for (const auto& [name, base] : cases) EXPECT_EQ(CopyBaseName(name), base) << name;
}

TEST(UserListTest, NewNamesAreNumberedFromTwo) {
  EXPECT_EQ(UniqueUserName("Anna", {"Bob"}), "Anna");
  EXPECT_EQ(UniqueUserName("Anna", {"Anna"}), "Anna2");
  // The comparison is case-sensitive: "anna3" does not take the number 3, so "Anna3" is free.
  EXPECT_EQ(UniqueUserName("Anna", {"Anna", "Anna2", "anna3"}), "Anna3");
}

TEST(UserListTest, AListThatIsNoRegularFileYieldsOnlyTheCurrentUserAtOnce) {
  using platform::testing::HostileKind;
  for (const HostileKind kind : {HostileKind::Fifo, HostileKind::Folder, HostileKind::Device,
                                 HostileKind::DanglingLink, HostileKind::TooLarge}) {
    TempDataFolder folder;
    // For TooLarge the file is made kMaxUserListBytes + 1 bytes, one over the limit; a fifo would
    // block an ordinary read, hence the time limit.
    platform::testing::MakeHostilePath(kind, folder / kUserListFileName, kMaxUserListBytes + 1);
    UserNames users;
    ASSERT_TRUE(platform::testing::ReturnsWithin(
        [&] { users = LoadUserList(folder.path(), "Default User"); }, std::chrono::seconds(5),
        "loading a user list that is no regular file"));
    EXPECT_EQ(users, (UserNames{"Default User"})) << static_cast<int>(kind);
  }
}

TEST(UserListTest, FuzzedListsGiveOnlyNamesThatStayInTheirFolder) {
  TempDataFolder folder;
  const std::vector<std::string> seeds = {"Anna\n  Bob  \nCarl\n", "Default User\nx_1\n\n"};
  const std::string found = platform::testing::RunMutationFuzz(
      seeds,
      [&](std::string_view list) {
        WriteFileBytes(folder / kUserListFileName, std::string(list));
        // ".." is not a valid current user, so every name returned comes from the fuzzed file.
        for (std::string name : LoadUserList(folder.path(), "..")) {
          if (!IsSafeUserFileName(name)) return "unsafe name " + name;
          // IsValidUserName trims in place, so a copy is needed to tell whether the loader
          // returned a name with surrounding white space.
          const std::string kept = name;
          if (!IsValidUserName(name) || name != kept) return "invalid name " + kept;
        }
        // An empty string marks an input that passed every check; the test expects the fuzzer to
        // report no other result.
        return std::string();
      },
      {.maxInputs = 20'000, .maxBytes = 2048});
  EXPECT_EQ(found, "");
}

}  // namespace
}  // namespace vistrel
