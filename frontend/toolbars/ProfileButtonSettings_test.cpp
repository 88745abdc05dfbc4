// Tests of the toolbar buttons' settings from the current profile: the table's defaults, a
// written-back dwell key, and a hand-edited value of the wrong type.
#include "ProfileButtonSettings.h"

#include <gtest/gtest.h>

#include "SettingsTestFolder.h"

namespace ravix {
namespace {

using ProfileButtonSettingsTest = SettingsTestFolder;

// A fresh profile: every field equals the ButtonSettings defaults, and reading adds exactly one
// key to the file.
TEST_F(ProfileButtonSettingsTest, AFreshProfileGivesTheDefaultsAndGetsTheDwellKey) {
  const ButtonSettings read = ProfileButtonSettings().read();
  const ButtonSettings defaults;
  EXPECT_EQ(read.enableDwell, defaults.enableDwell);
  EXPECT_EQ(read.hideOnClick, defaults.hideOnClick);
  EXPECT_EQ(read.enableAutoClick, defaults.enableAutoClick);
  EXPECT_EQ(read.enableBlinkClick, defaults.enableBlinkClick);
  EXPECT_EQ(read.enableSpacebarClick, defaults.enableSpacebarClick);
  const Settings file(profileSettingsFile(QStringLiteral("Profile")));
  EXPECT_EQ(file.allKeys(), QStringList{QStringLiteral("Toolbar/enable_dwell")});
  // The written-back dwell default is stored as the text "false".
  EXPECT_EQ(file.value(QStringLiteral("Toolbar/enable_dwell")).toString(), QStringLiteral("false"));
}

TEST_F(ProfileButtonSettingsTest, StoredValuesAreReadAndAValueOfTheWrongTypeIsTheDefault) {
  {
    Settings profile;
    // The text "true" is accepted as a boolean.
    profile.setValue(QStringLiteral("Toolbar/enable_dwell"), QStringLiteral("true"));
    // "sometimes" is neither true nor false, so hide_on_click falls back to its default, true. The
    // key is logged exactly once.
    profile.setValue(QStringLiteral("Toolbar/hide_on_click"), QStringLiteral("sometimes"));
    profile.setValue(QStringLiteral("enable_auto_click"), false);
    profile.setValue(QStringLiteral("Blink/enable_blink_click"), false);
    profile.setValue(QStringLiteral("enable_spacebar_click"), true);
  }
  const ButtonSettings read = ProfileButtonSettings().read();
  EXPECT_TRUE(read.enableDwell);
  EXPECT_TRUE(read.hideOnClick) << "the default of a value that is not true or false";
  EXPECT_FALSE(read.enableAutoClick);
  EXPECT_FALSE(read.enableBlinkClick) << "Dwell or Blink would switch to dwell and show blink";
  EXPECT_TRUE(read.enableSpacebarClick) << "Toggle Spacebar Clicking would start unmarked";
  // Only the value of the wrong type is logged; the readable values are not.
  EXPECT_EQ(loggedCount(QStringLiteral("Toolbar/hide_on_click")), 1) << qPrintable(allLogged());
}

}  // namespace
}  // namespace ravix
