// The Toolbar page: button sizes within 5..50 mm, the display style taken only from the user's
// choice, the controls basic mode hides, and the Language button's restart request.
#include "SettingsPage_Toolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "SettingsSheetFixture.h"

namespace vistrel {
namespace {

using test::SettingsSheetTest;

// Two helpers on top of the shared sheet fixture: Page opens the sheet and then shows the Toolbar
// page, and Copy reaches the sheet's working copy of the toolbar options. Tests read Copy for
// edits and live_ for what has been applied.
class ToolbarPageTest : public SettingsSheetTest {
 protected:
  SettingsPage_Toolbar& Page() {
    OpenSheet();
    return ShowPage<SettingsPage_Toolbar>("IDD_SettingsPage_Toolbar");
  }
  ToolbarOptions& Copy() { return sheet_->optionsCopy().toolbar; }
};

// Both sizes start on a bound: width 50 and height 5. The first pair of steps pushes past each
// bound and is held there. The second pair moves each size one step inward, and the text boxes
// follow.
TEST_F(ToolbarPageTest, ButtonSizesStayWithinFiveToFiftyMillimetres) {
  live_.toolbar.Toolbar_ButtonSizeX = 50;
  live_.toolbar.Toolbar_ButtonSizeY = 5;
  SettingsPage_Toolbar& page = Page();
  // The arrow's sign runs opposite to the value. With -1 the size goes up by one and with +1 it
  // goes down, so width 50 with -1 stays at 50, and later +1 gives 49.
  page.OnButtonWidthArrow(-1);
  page.OnButtonHeightArrow(1);
  EXPECT_EQ(Copy().Toolbar_ButtonSizeX, 50);
  EXPECT_EQ(Copy().Toolbar_ButtonSizeY, 5);
  page.OnButtonWidthArrow(1);
  page.OnButtonHeightArrow(-1);
  EXPECT_EQ(Copy().Toolbar_ButtonSizeX, 49);
  EXPECT_EQ(Copy().Toolbar_ButtonSizeY, 6);
  EXPECT_EQ(sheet_->findChild<QLineEdit*>("IDC_txtButtonSizeX")->text(), "49");
  EXPECT_EQ(sheet_->findChild<QLineEdit*>("IDC_txtButtonSizeY")->text(), "6");
}

// Only the list's activated signal counts as the user's choice. Changing the current index from
// code alters neither the option nor the modified mark. Once changed, Apply copies the option to
// live_ and clears the mark.
TEST_F(ToolbarPageTest, OnlyTheUsersChoiceOfDisplayStyleChangesTheOption) {
  SettingsPage_Toolbar& page = Page();
  auto* list = sheet_->findChild<QComboBox*>("IDC_cmbDisplayStyle");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->itemText(1), "Pseudo Image");

  list->setCurrentIndex(1);  // the program's own selection
  EXPECT_EQ(Copy().Toolbar_ImageDisplayType, 0);
  EXPECT_FALSE(page.IsModified());

  list->setCurrentIndex(0);
  // The page takes the index carried by activated, here 1, not the list's current index, which was
  // just set to 0.
  emit list->activated(1);  // what a choice in the open list reports
  EXPECT_EQ(Copy().Toolbar_ImageDisplayType, 1);
  EXPECT_TRUE(page.IsModified());
  FrameState frame;
  // The page is already marked modified. Even so, a per-frame update sent before DoModal leaves
  // Apply disabled.
  sheet_->OnTrackerUpdate(frame);
  EXPECT_FALSE(sheet_->applyButton()->isEnabled()) << "no update before the sheet is up";
  EXPECT_TRUE(sheet_->OnApplyNow());
  EXPECT_EQ(live_.toolbar.Toolbar_ImageDisplayType, 1);
  EXPECT_FALSE(page.IsModified());
}

TEST_F(ToolbarPageTest, BasicModeHidesTheDisplayStyleAndTheLanguageButton) {
  // The disable entry is set before the page is built, so ApplyControlModes sees it in both modes.
  live_.DisableControls[kToolbar_Language] = kControlDisabled;
  SettingsPage_Toolbar& page = Page();
  page.setAdvancedMode(false);
  // Each mode change is followed by ApplyControlModes, which is the call that sets visibility and
  // enabling here. In basic mode all three ids are hidden. In advanced mode 1611 comes back but
  // stays disabled, and 1650 comes back.
  page.ApplyControlModes();
  for (int id : {1650, 1649, 1611}) EXPECT_TRUE(page.Control(id)->isHidden()) << id;
  page.setAdvancedMode(true);
  page.ApplyControlModes();
  EXPECT_FALSE(page.Control(1611)->isHidden());
  EXPECT_FALSE(page.Control(1611)->isEnabled());
  EXPECT_FALSE(page.Control(1650)->isHidden());
}

// The Language button asks first. Cancel leaves the sheet open, makes no host calls and keeps the
// language path. OK ends DoModal with kResultRestart after clearing the path and making four host
// calls in a fixed order, and the frame thread's run event is left unset.
TEST_F(ToolbarPageTest, TheLanguageButtonForgetsTheLanguageAndRestartsOnlyWhenConfirmed) {
  startup_.selectedLanguagePath = "/lang/deutsch_v6.vstl";
  Settings& sheet = OpenSheet();
  // Advanced mode is set both on the check box and in the remembered sheet state before the modal
  // opens.
  sheet.advancedCheck()->setChecked(true);
  memory_.advancedOptionsChecked = true;
  QString question;
  // The lambda runs once DoModal's loop is up, so the clicks below happen while the sheet is
  // modal.
  WhenModalOpens([&](QWidget*) {
    auto& page = ShowPage<SettingsPage_Toolbar>("IDD_SettingsPage_Toolbar");
    auto* language = page.findChild<QPushButton*>("IDC_btnLanguage");
    // The host's call log is emptied here, so that only calls caused by the button are compared
    // afterwards.
    host_.calls.clear();
    AnswerNextMessageBox(QMessageBox::Cancel, nullptr, &sheet);
    language->click();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(host_.calls.empty());
    EXPECT_EQ(startup_.selectedLanguagePath, "/lang/deutsch_v6.vstl");

    // The question text is captured here so it can be checked against the language table after
    // DoModal returns.
    AnswerNextMessageBox(QMessageBox::Ok, &question, &sheet);
    language->click();
  });
  EXPECT_EQ(sheet.DoModal(), Settings::kResultRestart);
  EXPECT_EQ(question.toStdString(),
            languages_.GetLanguageText("IDD_SettingsPage_Toolbar", "ChangeLangMessage"));
  EXPECT_TRUE(startup_.selectedLanguagePath.empty());
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"ClearSelectedLanguage", "SaveAllSettings",
                                                   "ParkFrameThread", "LeaveWindowStack"}));
  EXPECT_FALSE(events_.IsSet(FrameThreadEvents::kRun));
}

}  // namespace
}  // namespace vistrel
