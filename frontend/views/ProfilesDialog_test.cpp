// The profiles dialog on its own: what the name field lets be typed, which profile the delete
// list gives, and the background colour taken from the profile.
#include "ProfilesDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include "Settings.h"
#include <QTest>

#include "SettingsTestFolder.h"
#include "TestApplication.h"

namespace ravix {
namespace {

// Each test runs in the SettingsTestFolder fixture; the member creates or fetches the QApplication
// before any widget is built.
class ProfilesDialogTest : public SettingsTestFolder {
 protected:
  QApplication& application_ = testApplication();
};

TEST_F(ProfilesDialogTest, TheNameFieldTakesLettersDigitsUnderscoresBlanksAndDotsUpTo24) {
  // Each case pairs the keys typed with the text the validator leaves: refused characters such as
  // "'", "/" and "\" are dropped, and the 26-letter alphabet is cut after its 24th letter.
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"Anna 2_b.x", "Anna 2_b.x"},
      {"Ann'a", "Anna"},
      {"a/b", "ab"},
      {"a\\b", "ab"},
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwx"},
      {"..", ".."},
  };
  ProfilesDialog dialog(false);
  ASSERT_NE(dialog.nameField(), nullptr);
  EXPECT_EQ(dialog.profileList(), nullptr);
  // A fresh create dialog gives its preset name, all of it selected.
  EXPECT_EQ(dialog.getNewValue(), "Profile");
  EXPECT_EQ(dialog.nameField()->selectedText(), "Profile");
  for (const auto& c : cases) {
    // The field is cleared first so each case's keys replace the previous text rather than extend
    // it.
    dialog.nameField()->clear();
    QTest::keyClicks(dialog.nameField(), c.typed);
    EXPECT_EQ(dialog.getNewValue(), QString(c.kept)) << c.typed;
  }
}

TEST_F(ProfilesDialogTest, OnlyAChosenRowIsAProfileToDelete) {
  ProfilesDialog dialog(true);
  ASSERT_NE(dialog.profileList(), nullptr);
  EXPECT_EQ(dialog.nameField(), nullptr);
  dialog.updateList({"Anna", "Ben"});
  EXPECT_EQ(dialog.getNewValue(), "");
  // NoUpdate makes the first row current without selecting it, as the list does when it takes the
  // focus.
  dialog.profileList()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  EXPECT_EQ(dialog.getNewValue(), "") << "a current row nobody chose";
  // Without NoUpdate the row is also selected, so it counts as chosen.
  dialog.profileList()->setCurrentRow(1);
  EXPECT_EQ(dialog.getNewValue(), "Ben");
  dialog.updateList({"Anna"});
  EXPECT_EQ(dialog.getNewValue(), "") << "a new list keeps no choice";
}

TEST_F(ProfilesDialogTest, TheBackgroundIsTheProfilesColourWhenItHasOne) {
  // Built before Hub/color is written, the dialog has only the button style; the one built after
  // takes the colour.
  EXPECT_EQ(ProfilesDialog(false).styleSheet(), "QPushButton {width:80; height:50}");
  Settings().setValue("Hub/color", "#204060");
  EXPECT_EQ(ProfilesDialog(true).styleSheet(),
            "QPushButton {width:80; height:50} QDialog { background-color: #204060; }");
}

}  // namespace
}  // namespace ravix
