// The click-method editor on a real profile: what it shows for the three keys, what each choice
// writes, nothing written without a change, and its wheel locked again after it closes.
#include "ClickSettingsWidget.h"

#include "DerivedEditorFixture.h"

namespace ravix {
namespace {

using ClickSettingsWidgetTest = DerivedEditorTest<ClickSettingsWidget>;

// The Settings object is discarded at the end, and the editor's own Settings reads the same
// current profile.
void storeKeys(bool blink, bool longBlink, bool dwell) {
  Settings profile;
  profile.setValue("Blink/enable_blink_click", blink);
  profile.setValue("Blink/enable_long_blink_double_click", longBlink);
  profile.setValue("Eye_Dwell/enable_eye_dwell_click", dwell);
}

TEST_F(ClickSettingsWidgetTest, TheProfilesKeysPickTheChoiceAndAReReadFollowsAProfileSwitch) {
  ClickSettingsWidget& editor = make();
  EXPECT_EQ(editor.title(), "Click Method");
  // No keys stored yet, so the editor shows the choice its read yields for missing keys.
  EXPECT_EQ(shownOption(editor), "Blink") << "an empty profile: the defaults";
  EXPECT_EQ(editor.options().value(editor.defaultIndex()), "Blink");

  // Long blink without blink counts for nothing and shows None.
  storeKeys(false, true, false);
  editor.updateValue();
  EXPECT_EQ(shownOption(editor), "None");
  // A re-read moves the choice in effect along with the shown one.
  EXPECT_EQ(editor.appliedIndex(), editor.currentIndex());

  storeKeys(false, false, true);
  editor.updateValue();
  EXPECT_EQ(shownOption(editor), "Dwell");
  // Dwell alone does not need Other, so the list keeps its four entries.
  EXPECT_EQ(editor.options().size(), 4);
  EXPECT_EQ(changed_->count(), 0) << "reading writes nothing";
}

TEST_F(ClickSettingsWidgetTest, EachChoiceWritesItsThreeKeysOnce) {
  const struct {
    // Steps run from Blink at index 1: -1 reaches None (0), 1 reaches Blink+ (2) and 2 reaches
    // Dwell (3).
    int steps;  // from "Blink"
    const char* blink;
    const char* longBlink;
    const char* dwell;
  } cases[] = {
      {-1, "false", "false", "false"},
      {1, "true", "true", "false"},
      {2, "false", "false", "true"},
  };
  for (const auto& c : cases) {
    // Each case starts from a blink-only profile and a new editor, and make() also replaces the
    // signal spy, so the count is per case.
    storeKeys(true, false, false);
    make();
    choose(c.steps);
    EXPECT_EQ(stored("Blink/enable_blink_click"), c.blink) << c.steps;
    EXPECT_EQ(stored("Blink/enable_long_blink_double_click"), c.longBlink) << c.steps;
    EXPECT_EQ(stored("Eye_Dwell/enable_eye_dwell_click"), c.dwell) << c.steps;
    // Exactly one settingChanged per applied change.
    EXPECT_EQ(changed_->count(), 1) << c.steps;
    EXPECT_EQ(editor_->appliedIndex(), editor_->currentIndex()) << c.steps;
  }
}

// Covers the fifth option, which only appears for blink and dwell together.
TEST_F(ClickSettingsWidgetTest, BlinkAndDwellTogetherShowOtherUntilAnotherChoiceIsMade) {
  storeKeys(true, true, true);
  ClickSettingsWidget& editor = make();
  // Other is added at index 4 because the stored keys need it.
  EXPECT_EQ(editor.options(), QStringList({"None", "Blink", "Blink+", "Dwell", "Other"}));
  EXPECT_EQ(shownOption(editor), "Other");

  // One step back from Other at index 4 lands on Dwell at index 3.
  choose(-1);
  EXPECT_EQ(shownOption(editor), "Dwell");
  EXPECT_EQ(stored("Blink/enable_blink_click"), "false");
  EXPECT_EQ(stored("Blink/enable_long_blink_double_click"), "false");
  EXPECT_EQ(stored("Eye_Dwell/enable_eye_dwell_click"), "true");
  editor.updateValue();
  EXPECT_EQ(shownOption(editor), "Dwell");
  // The re-read finds plain Dwell, but readSetting never removes Other once it is in the list.
  EXPECT_EQ(editor.options().size(), 5) << "the list keeps its length while the editor lives";
}

TEST_F(ClickSettingsWidgetTest, ClosingWithoutAChangeLeavesTheProfileByteIdentical) {
  storeKeys(true, true, false);
  make();
  // Snapshot of the profile file after storeKeys, taken before the editor is opened.
  const QByteArray before = profileBytes();
  ASSERT_FALSE(before.isEmpty());
  // Opens, applies the current choice and closes without stepping.
  choose(0);
  open();
  const SettingsWidgetLayout layout = editor_->currentLayout();
  // Down then up returns to the choice in effect, so applying it is not a change.
  select(layout.down.center());
  select(layout.up.center());  // back to the choice in effect
  select(layout.apply.center());
  close();
  // The file is compared byte for byte, so even rewriting the same values would fail here.
  EXPECT_EQ(profileBytes(), before);
  EXPECT_EQ(changed_->count(), 0);
}

TEST_F(ClickSettingsWidgetTest, ClosingLocksTheWheelAgainAndStopsItsSpinning) {
  ClickSettingsWidget& editor = make();
  open();
  editor.allowEdit();
  ASSERT_TRUE(editor.isEditAllowed());
  // Going from fully open (1.0 after open()) to 0.5 is the start of closing, which locks the
  // wheel.
  editor.setEditProgress(0.5);
  EXPECT_FALSE(editor.isEditAllowed()) << "a closing editor is locked again";
  editor.setEditProgress(0.0);
  // A new opening does not carry over the earlier allowEdit().
  open();
  EXPECT_FALSE(editor.isEditAllowed()) << "the next opening waits for the delay again";
}

}  // namespace
}  // namespace ravix
