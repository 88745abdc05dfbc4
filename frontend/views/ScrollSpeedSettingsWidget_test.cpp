// The scroll-speed editor on a real profile: the speed it shows, the two keys a new speed
// writes, nothing written without a change, and its wheel locked again after it closes.
#include "ScrollSpeedSettingsWidget.h"

#include "DerivedEditorFixture.h"

namespace ravix {
namespace {

using ScrollSpeedSettingsWidgetTest = DerivedEditorTest<ScrollSpeedSettingsWidget>;

// The table's default is 3, a whole speed, so every value off the list shows "3" rather than the
// fixed "6"; "7.0" shows that a stored text is read as a number.
TEST_F(ScrollSpeedSettingsWidgetTest, AStoredSpeedShowsItsOptionAndAnyOtherValueTheDefault) {
  const struct {
    QVariant stored;  // invalid: missing
    const char* shown;
  } cases[] = {{3, "3"},   {"7.0", "7"},  {10, "10"},       {12, "3"},
               {2.5, "3"}, {"fast", "3"}, {QVariant(), "3"}};
  for (const auto& c : cases) {
    // The key is removed first so each case starts without it; the invalid QVariant case leaves it
    // missing.
    Settings().remove("Scrolling/speed");
    if (c.stored.isValid()) store("Scrolling/speed", c.stored);
    ScrollSpeedSettingsWidget& editor = make();
    EXPECT_EQ(editor.options().size(), 10);
    EXPECT_EQ(shownOption(editor), QString(c.shown)) << c.stored.toString().toStdString();
    EXPECT_EQ(editor.options().value(editor.defaultIndex()), "3") << "the table's default";
  }
}

TEST_F(ScrollSpeedSettingsWidgetTest, ANewSpeedWritesItsFactorAndTimerIntervalOnce) {
  store("Scrolling/speed", 3);
  store("Scrolling/max_frequency", 15);
  ScrollSpeedSettingsWidget& editor = make();
  // Going by the options shown, choose moves by the given number of steps: from "3" one step gives
  // "4", and five more give "9".
  choose(1);
  EXPECT_EQ(shownOption(editor), "4");
  EXPECT_EQ(stored("Scrolling/speed").toDouble(), 4.0);
  // The interval is compared with a text: speed 4 gives 11 ms, and speed 9, past 7, gives 1 ms.
  EXPECT_EQ(stored("Scrolling/max_frequency"), "11");
  EXPECT_EQ(changed_->count(), 1);

  choose(5);
  EXPECT_EQ(stored("Scrolling/speed").toDouble(), 9.0);
  EXPECT_EQ(stored("Scrolling/max_frequency"), "1");
  EXPECT_EQ(changed_->count(), 2);
}

TEST_F(ScrollSpeedSettingsWidgetTest, ClosingWithoutAChangeLeavesTheProfileByteIdentical) {
  store("Scrolling/speed", 6);
  make();
  // The bytes are taken after the editor is made, so whatever reading it wrote already is part of
  // the baseline.
  const QByteArray before = profileBytes();
  ASSERT_FALSE(before.isEmpty());
  choose(0);
  choose(1);
  choose(-1);
  // Going to 7 and back to 6 writes twice, because each close differs from the speed in effect at
  // that moment.
  EXPECT_EQ(changed_->count(), 2) << "there and back";
  const QByteArray afterwards = profileBytes();
  // Closing on the speed already in effect writes nothing: the bytes stay the same and no signal
  // is emitted.
  choose(0);
  EXPECT_EQ(profileBytes(), afterwards);
  EXPECT_EQ(changed_->count(), 2);
}

TEST_F(ScrollSpeedSettingsWidgetTest, ClosingLocksTheWheelAgainAndStopsItsSpinning) {
  ScrollSpeedSettingsWidget& editor = make();
  open();
  editor.allowEdit();
  ASSERT_TRUE(editor.isEditAllowed());
  // A progress below 1.0 is a closing editor, and that locks editing again.
  editor.setEditProgress(0.5);
  EXPECT_FALSE(editor.isEditAllowed()) << "a closing editor is locked again";
  editor.setEditProgress(0.0);
  // Opening again does not bring back the earlier allowEdit; editing waits for the delay once
  // more.
  open();
  EXPECT_FALSE(editor.isEditAllowed()) << "the next opening waits for the delay again";
}

}  // namespace
}  // namespace ravix
