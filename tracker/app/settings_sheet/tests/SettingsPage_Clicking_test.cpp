// The Clicking page: cumulative blink texts, the limits of every arrow, the click delay and dwell
// time on their grids with the page's double arithmetic, the secondary time's mode, the controls
// basic mode hides, and which fields mark the page modified.
#include "SettingsPage_Clicking.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

#include "SettingsSheetFixture.h"

namespace vistrel {
namespace {

using test::SettingsSheetTest;

// Times are in tenths of a second and each text adds the ones before it: 3, 9, 8 give 0.3, 1.2 (3
// + 9) and 2.0 (12 + 8). With the secondary click off its text is empty and cancel adds to the
// primary alone: 3 + 8 gives 1.1.
TEST(BlinkTextsTest, BlinkTimesAreShownCumulatively) {
  struct Case {
    std::int32_t primary, secondary, cancel;
    bool secondaryOn;
    const char* texts[3];
  };
  const Case cases[] = {
      {3, 9, 8, true, {"0.3", "1.2", "2.0"}},
      {3, 9, 8, false, {"0.3", "", "1.1"}},
      {20, 20, 20, true, {"2.0", "4.0", "6.0"}},
      {1, 0, 1, true, {"0.1", "0.1", "0.2"}},
  };
  for (const Case& c : cases) {
    ClickingOptions clicking{};
    clicking.Blink_PrimaryTime = c.primary;
    clicking.Blink_SecondaryTime = c.secondary;
    clicking.Blink_CancelTime = c.cancel;
    clicking.Blink_EnableSecondaryClick = c.secondaryOn;
    const BlinkTexts texts = ComputeBlinkTexts(clicking);
    const std::string name = std::to_string(c.primary) + "/" + std::to_string(c.secondary) + "/" +
                             std::to_string(c.cancel) + (c.secondaryOn ? " on" : " off");
    EXPECT_EQ(texts.primary, c.texts[0]) << name;
    EXPECT_EQ(texts.secondary, c.texts[1]) << name;
    EXPECT_EQ(texts.cancel, c.texts[2]) << name;
  }
}

// Page opens the sheet again on each call, so changes made to live_ before it reach the options
// copy; Text reads a line edit by object name.
class ClickingPageTest : public SettingsSheetTest {
 protected:
  SettingsPage_Clicking& Page() {
    OpenSheet();
    return ShowPage<SettingsPage_Clicking>("IDD_SettingsPage_Clicking");
  }
  QString Text(const char* name) { return sheet_->findChild<QLineEdit*>(name)->text(); }
  ClickingOptions& Copy() { return sheet_->optionsCopy().clicking; }
};

// Raising the primary time to 4 moves the cancel text to 4 + 9 + 8 = 21, shown 2.1; unchecking the
// double-click box then drops the secondary time, giving 4 + 8 = 12, shown 1.2.
TEST_F(ClickingPageTest, TheBlinkTextsFollowTheArrowsAndTheDoubleClickBox) {
  live_.clicking.Blink_EnableSecondaryClick = true;
  SettingsPage_Clicking& page = Page();
  EXPECT_EQ(Text("IDC_txtBlinkPrimaryTime"), "0.3");
  EXPECT_EQ(Text("IDC_txtBlinkSecondaryTime"), "1.2");
  EXPECT_EQ(Text("IDC_txtBlinkCancelTime"), "2.0");

  page.OnPrimaryTimeArrow(-1);
  EXPECT_EQ(Copy().Blink_PrimaryTime, 4);
  EXPECT_EQ(Text("IDC_txtBlinkCancelTime"), "2.1");

  sheet_->findChild<QCheckBox*>("IDC_chkBlinkSecondaryTime")->click();
  EXPECT_FALSE(Copy().Blink_EnableSecondaryClick);
  EXPECT_EQ(Text("IDC_txtBlinkSecondaryTime"), "");
  EXPECT_EQ(Text("IDC_txtBlinkCancelTime"), "1.2");
}

// Each time starts at its limit, 20 at the top for primary, 0 and 1 at the bottom for secondary
// and cancel, and each is pressed toward that limit, so none may move.
TEST_F(ClickingPageTest, BlinkTimesStayWithinTheirLimits) {
  live_.clicking.Blink_PrimaryTime = 20;
  live_.clicking.Blink_SecondaryTime = 0;
  live_.clicking.Blink_CancelTime = 1;
  SettingsPage_Clicking& page = Page();
  page.OnPrimaryTimeArrow(-1);
  page.OnSecondaryTimeArrow(1);
  page.OnCancelTimeArrow(1);
  EXPECT_EQ(Copy().Blink_PrimaryTime, 20);
  EXPECT_EQ(Copy().Blink_SecondaryTime, 0);
  EXPECT_EQ(Copy().Blink_CancelTime, 1);
}

// Each case reopens the page with one field loaded, presses the arrows in order and checks the
// field after every press; the click delay moves in 2 ms steps between 0 and 1000, the dwell time
// in tenths between 2 and 50, and the dwell area stops at 50.
TEST_F(ClickingPageTest, NumericArrowsStepOnTheirGridsAndStopAtTheirLimits) {
  struct Case {
    const char* name;
    void (SettingsPage_Clicking::*arrow)(int);
    std::int32_t ClickingOptions::*field;
    std::int32_t loaded;
    std::vector<int> deltas;
    std::vector<std::int32_t> fieldAfterEach;
  };
  const Case cases[] = {
      {"click delay 100 ms up",
       &SettingsPage_Clicking::OnClickDelayArrow,
       &ClickingOptions::Click_Delay,
       100,
       {-1, -1, 1},
       {102, 104, 102}},
      {"click delay at 1 s",
       &SettingsPage_Clicking::OnClickDelayArrow,
       &ClickingOptions::Click_Delay,
       1000,
       {-1},
       {1000}},
      {"click delay at 0",
       &SettingsPage_Clicking::OnClickDelayArrow,
       &ClickingOptions::Click_Delay,
       0,
       {1},
       {0}},
      {"dwell time 0.5 s up",
       &SettingsPage_Clicking::OnDwellTimeArrow,
       &ClickingOptions::Dwell_Time,
       5,
       {-1},
       {6}},
      // 0.3 lies just above 2.9999999999999996 grid steps: the first press stays on 3.
      {"dwell time 0.3 s up twice",
       &SettingsPage_Clicking::OnDwellTimeArrow,
       &ClickingOptions::Dwell_Time,
       3,
       {-1, -1},
       {3, 4}},
      {"dwell time at 0.2 s",
       &SettingsPage_Clicking::OnDwellTimeArrow,
       &ClickingOptions::Dwell_Time,
       2,
       {1},
       {2}},
      {"dwell time at 5.0 s",
       &SettingsPage_Clicking::OnDwellTimeArrow,
       &ClickingOptions::Dwell_Time,
       50,
       {-1},
       {50}},
      {"dwell area",
       &SettingsPage_Clicking::OnDwellAreaArrow,
       &ClickingOptions::Dwell_BoxSize,
       49,
       {-1, -1, 1},
       {50, 50, 49}},
      {"zoom factor",
       &SettingsPage_Clicking::OnZoomFactorArrow,
       &ClickingOptions::Click_ZoomFactor,
       3,
       {1, 1, -1},
       {2, 2, 3}},
  };
  // The member pointers let one loop drive every arrow against its own field.
  for (const Case& c : cases) {
    live_.clicking.*c.field = c.loaded;
    SettingsPage_Clicking& page = Page();
    for (std::size_t press = 0; press < c.deltas.size(); ++press) {
      (page.*c.arrow)(c.deltas[press]);
      EXPECT_EQ(Copy().*c.field, c.fieldAfterEach[press]) << c.name << ", press " << press + 1;
    }
  }
}

// A click delay of 105 ms shows as 0.105 s and one press up gives 107, so the steps stay on odd
// milliseconds; the dwell text shows the loaded 1.5 s.
TEST_F(ClickingPageTest, TheClickDelayIsShownInSecondsAndAnOffGridValueIsTruncatedFirst) {
  live_.clicking.Click_Delay = 105;  // 0.105 s: the 2 ms steps run on the odd milliseconds
  SettingsPage_Clicking& page = Page();
  EXPECT_EQ(Text("IDC_txtClickDelay"), "0.105");
  page.OnClickDelayArrow(-1);
  EXPECT_EQ(Copy().Click_Delay, 107);
  EXPECT_EQ(Text("IDC_txtClickDelay"), "0.107");
  EXPECT_EQ(Text("IDC_txtDwellTime"), "1.5");
}

// Controls 1627 and 1682 are the secondary time's arrows and text; they follow the double-click
// box through both modes, and a hidden entry for the double click hides them even with the box
// checked.
TEST_F(ClickingPageTest, TheSecondaryTimeIsDisabledUntilTheDoubleClickBoxIsChecked) {
  SettingsPage_Clicking& page = Page();
  QWidget* arrows = page.Control(1627);
  QWidget* text = page.Control(1682);
  EXPECT_FALSE(arrows->isEnabled());
  EXPECT_FALSE(text->isEnabled());
  // Switching "Advanced Options" applies the rows' modes again; the box still decides.
  for (bool advanced : {false, true}) {
    page.setAdvancedMode(advanced);
    page.ApplyControlModes();
    EXPECT_FALSE(arrows->isEnabled()) << "advanced " << advanced;
    EXPECT_FALSE(text->isEnabled()) << "advanced " << advanced;
  }
  page.findChild<QCheckBox*>("IDC_chkBlinkSecondaryTime")->click();
  EXPECT_TRUE(Copy().Blink_EnableSecondaryClick);
  EXPECT_TRUE(arrows->isEnabled());
  EXPECT_TRUE(text->isEnabled());

  // A control-disable entry for the double click holds whatever the box says.
  live_.DisableControls[kClicking_DoubleClick] = kControlHidden;
  page.OptionsToControls();
  EXPECT_TRUE(arrows->isHidden());
  EXPECT_TRUE(text->isHidden());
}

// The blink group is measured with advanced mode on and must be shorter once basic mode hides the
// five advanced controls. The group takes a disabled mode only when all three of its rows are
// disabled; one disabled row disables only that row's control.
TEST_F(ClickingPageTest, BasicModeHidesTheAdvancedControlsAndShrinksTheBlinkGroup) {
  SettingsPage_Clicking& page = Page();
  page.show();
  page.setAdvancedMode(true);
  page.ApplyControlModes();
  QApplication::processEvents();
  const int advancedHeight = page.findChild<QGroupBox*>("IDC_grpBlink")->sizeHint().height();

  page.setAdvancedMode(false);
  page.ApplyControlModes();
  for (int id : {1640, 1641, 1676, 1634, 1618}) EXPECT_TRUE(page.Control(id)->isHidden()) << id;
  const auto* blink = page.findChild<QGroupBox*>("IDC_grpBlink");
  EXPECT_LT(blink->sizeHint().height(), advancedHeight);

  // Rows share the group box's mode only when they agree.
  live_.DisableControls[kClicking_SingleClick] = kControlDisabled;
  page.ApplyControlModes();
  EXPECT_TRUE(blink->isEnabled());
  EXPECT_FALSE(page.Control(1628)->isEnabled());
  live_.DisableControls[kClicking_DoubleClick] = kControlDisabled;
  live_.DisableControls[kClicking_CancelTime] = kControlDisabled;
  page.ApplyControlModes();
  EXPECT_FALSE(blink->isEnabled());
}

// A blink field outside the eleven and a toolbar field leave the page unmodified; a change to
// Click_Method marks it.
TEST_F(ClickingPageTest, OnlyTheElevenClickingFieldsMarkThePageModified) {
  SettingsPage_Clicking& page = Page();
  EXPECT_FALSE(page.IsModified());
  Copy().Blink_VisualFeedback = !Copy().Blink_VisualFeedback;
  sheet_->optionsCopy().toolbar.Toolbar_ButtonSizeX = 40;
  EXPECT_FALSE(page.IsModified());
  Copy().Click_Method = 1;
  EXPECT_TRUE(page.IsModified());
}

}  // namespace
}  // namespace vistrel
