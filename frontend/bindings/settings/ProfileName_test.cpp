// Tests of profile names: `Profiles/current_profile` names one folder inside the profiles folder
// or is refused, and a refused name means the default profile.
#include "ProfileName.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <string>

#include "SettingsTestFolder.h"

namespace ravix {
namespace {

using ProfileNameTest = SettingsTestFolder;

// Builds a name of `times` copies of `text`; with a two-byte character it sets the byte length
// exactly, as the 127 and 128 cases at the size limit need.
std::string repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

TEST_F(ProfileNameTest, OnlyOneFolderNameIsAcceptedAsAProfile) {
  const struct {
    std::string name;
    bool accepted;
  } cases[] = {
      {"Anna", true},
      {"Anna Maria", true},
      {"Zoë", true},
      {"..Anna", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../Anna", false},
      {"/etc", false},
      {"Anna/..", false},
      {"a/b", false},
      {"a\\b", false},
      {"../../../tmp", false},
      // A folder name holds at most 255 bytes: 255 letters, or 127 two-byte ones, fit.
      {std::string(255, 'a'), true},
      {std::string(256, 'a'), false},
      {std::string(300, 'a'), false},
      {repeated("ë", 127), true},
      {repeated("ë", 128), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isAcceptableProfileName(QString::fromStdString(c.name)), c.accepted) << c.name;
  }
  // The NUL case is built as a QString, since a std::string made from a string literal would stop
  // at the NUL.
  EXPECT_FALSE(isAcceptableProfileName(QStringLiteral("An") + QChar(0) + QStringLiteral("na")));
}

TEST_F(ProfileNameTest, ARefusedCurrentProfileIsLoggedAndTheDefaultProfileIsUsed) {
  const std::string tooLong(300, 'x');
  const char* refused[] = {"../../escape", "/tmp/elsewhere", "..", "a/b", tooLong.c_str()};
  for (const char* name : refused) {
    {
      Settings system = systemSettings();
      system.setValue(QStringLiteral("Profiles/current_profile"), QString::fromLatin1(name));
    }
    // The count taken before makes each name's check see only the refusal this setSettingsPaths
    // call logs, not those of earlier names in the loop.
    const int before = loggedCount(QString::fromLatin1(name));
    EXPECT_EQ(setSettingsPaths(), QStringLiteral("Profile")) << name;
    EXPECT_EQ(loggedCount(QString::fromLatin1(name)) - before, 1) << name;
    // Both reads go through a default-constructed Settings, which must now name the default
    // profile's file inside the profiles folder.
    EXPECT_EQ(Settings().fileName(), profileSettingsFile(QStringLiteral("Profile"))) << name;
    EXPECT_TRUE(QFileInfo(Settings().fileName()).absoluteFilePath().startsWith(profilesFolder()))
        << name;
  }
}

}  // namespace
}  // namespace ravix
