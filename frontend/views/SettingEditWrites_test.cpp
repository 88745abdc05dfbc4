// What a setting editor writes when it closes with a new option: the value, the rules that keep
// related settings consistent, and the blink times kept within the hook library's ranges and
// written without rounding noise. Each case runs on a fresh profile file.
#include "SettingEditWrites.h"

#include <gtest/gtest.h>

#include <QFile>
#include "Settings.h"
#include "SettingsStore.h"
#include <cstring>
#include <map>
#include <string>

#include "SettingsTestFolder.h"

namespace ravix {
namespace {

using Values = std::map<QString, QString>;

// There are fifty options from "0.1 s" to "5.0 s" in tenths, so an option's index is its tenths
// minus one.
const QStringList kBlinkSeconds = [] {
  QStringList options;
  for (int tenth = 1; tenth <= 50; ++tenth)
    options << QString::number(tenth / 10.0, 'f', 1) + QStringLiteral(" s");
  return options;
}();

// Adding 0.5 before truncating rounds to the nearest tenth, so a product just below a whole
// number, as binary fractions can give, still reaches it; 0.3 gives index 2.
int secondsIndex(double seconds) { return static_cast<int>(seconds * 10 + 0.5) - 1; }

class SettingEditWrites : public SettingsTestFolder {
 protected:
  static void store(const Values& values) {
    Settings settings;
    for (const auto& [key, value] : values) settings.setValue(key, value);
  }
  static QString stored(const QString& key) { return Settings().value(key).toString(); }
  // Uses the defaults table's ranges unless a test gives others, and syncs afterwards because
  // writeEditedSetting leaves committing to its caller.
  static bool write(const EditedSetting& edit,
                    const BlinkTimeRanges& ranges = BlinkTimeRanges::fromDefaultsTable()) {
    Settings settings;
    const bool written = writeEditedSetting(settings, edit, ranges);
    settings.sync();
    return written;
  }
  // Flushes the store instance first, so the raw file text, not only the read-back values,
  // reflects the write.
  static QByteArray profileFileText() {
    SettingsStore::instance().flush();
    QFile file(Settings().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // The " s" suffix sends the edit down the number path, and the title equals the setting name, so
  // the blink-time rules match on it.
  static EditedSetting blinkTime(const char* name, const char* key, double from, double to) {
    EditedSetting edit;
    edit.settingName = QString::fromLatin1(name);
    edit.title = edit.settingName;
    edit.iniKey = QString::fromLatin1(key);
    edit.unitSuffix = QStringLiteral(" s");
    edit.options = kBlinkSeconds;
    edit.appliedIndex = secondsIndex(from);
    edit.currentIndex = secondsIndex(to);
    return edit;
  }
  // There is no unit suffix, so the edit takes the plain-option path; the title doubles as the
  // setting name.
  static EditedSetting plain(const char* title, const char* key, QStringList options, int current,
                             int applied) {
    EditedSetting edit;
    edit.settingName = QString::fromLatin1(title);
    edit.title = edit.settingName;
    edit.iniKey = QString::fromLatin1(key);
    edit.options = std::move(options);
    edit.currentIndex = current;
    edit.appliedIndex = applied;
    return edit;
  }
};

// The chosen option "1.0 s" is stored as the text before its suffix, keeping the trailing zero.
TEST_F(SettingEditWrites, ANumberOptionIsWrittenAsTheTextInFrontOfItsSuffix) {
  EditedSetting edit = blinkTime("eye dwell time", "Eye_Dwell/eye_dwell_time", 0.5, 1.0);
  ASSERT_TRUE(write(edit));
  EXPECT_EQ(stored(QStringLiteral("Eye_Dwell/eye_dwell_time")), "1.0");
}

// The change 0.5 − 0.3 = 0.2 is added to the stored long and cancel times.
TEST_F(SettingEditWrites, ANormalBlinkTimeShiftsTheLongAndCancelTimesByTheChange) {
  store({{"Blink/blink_normal_time", "0.3"},
         {"Blink/blink_long_time", "1.2"},
         {"Blink/blink_cancel_time", "2.0"}});
  ASSERT_TRUE(write(blinkTime("blink normal time", "Blink/blink_normal_time", 0.3, 0.5)));
  EXPECT_EQ(stored(QStringLiteral("Blink/blink_normal_time")), "0.5");
  EXPECT_EQ(stored(QStringLiteral("Blink/blink_long_time")), "1.4");
  EXPECT_EQ(stored(QStringLiteral("Blink/blink_cancel_time")), "2.2");
  // No binary rounding noise reaches the file.
  EXPECT_FALSE(profileFileText().contains("0000000")) << profileFileText().toStdString();
}

// The chosen 0.5 is below the stored normal 0.8, so the long time is raised to 0.8; the previous
// long time 1.0 comes from the applied option.
TEST_F(SettingEditWrites, ALongBlinkTimeBelowTheNormalTimeBecomesTheNormalTime) {
  store({{"Blink/blink_normal_time", "0.8"},
         {"Blink/blink_long_time", "1.0"},
         {"Blink/blink_cancel_time", "2.0"}});
  ASSERT_TRUE(write(blinkTime("blink long time", "Blink/blink_long_time", 1.0, 0.5)));
  EXPECT_EQ(stored(QStringLiteral("Blink/blink_long_time")), "0.8");
  // The cancel time moves by the long time's real change, 0.8 - 1.0.
  EXPECT_EQ(stored(QStringLiteral("Blink/blink_cancel_time")), "1.8");
}

// Only the minima and maxima are set; the rest of each record stays zeroed.
TEST_F(SettingEditWrites, DerivedBlinkTimesStayWithinTheHookLibrarysRanges) {
  Hakmar_Setting_Info normal{}, longBlink{}, cancel{};
  normal.minimum = 0.1, normal.maximum = 2.0;
  longBlink.minimum = 0.1, longBlink.maximum = 5.0;
  cancel.minimum = 0.1, cancel.maximum = 10.0;
  const BlinkTimeRanges ranges = BlinkTimeRanges::fromSettingInfo(normal, longBlink, cancel);

  store({{"Blink/blink_long_time", "4.5"}, {"Blink/blink_cancel_time", "9.5"}});
  // Normal 0.3 to 2.0 adds 1.7: long 4.5 + 1.7 = 6.2 clamps to 5 and cancel 9.5 + 1.7 = 11.2
  // clamps to 10, and both are stored without decimals.
  ASSERT_TRUE(write(blinkTime("blink normal time", "Blink/blink_normal_time", 0.3, 2.0), ranges));
  EXPECT_EQ(stored(QStringLiteral("Blink/blink_long_time")), "5");
  EXPECT_EQ(stored(QStringLiteral("Blink/blink_cancel_time")), "10");

  store({{"Blink/blink_long_time", "0.3"}, {"Blink/blink_cancel_time", "0.4"}});
  // Normal 2.0 to 0.1 subtracts 1.9: long 0.3 − 1.9 and cancel 0.4 − 1.9 both fall below 0.1 and
  // clamp to it.
  ASSERT_TRUE(write(blinkTime("blink normal time", "Blink/blink_normal_time", 2.0, 0.1), ranges));
  EXPECT_EQ(stored(QStringLiteral("Blink/blink_long_time")), "0.1");
  EXPECT_EQ(stored(QStringLiteral("Blink/blink_cancel_time")), "0.1");
}

TEST_F(SettingEditWrites, RangesFromALibraryThatFilledNothingFallBackToTheTable) {
  // A zeroed record counts as unfilled and a minimum above the maximum as inverted; both must
  // yield the table's range.
  const Hakmar_Setting_Info zeroed{};
  Hakmar_Setting_Info reversed{};
  reversed.minimum = 5.0, reversed.maximum = 1.0;
  const BlinkTimeRanges ranges = BlinkTimeRanges::fromSettingInfo(zeroed, reversed, zeroed);
  const BlinkTimeRanges table = BlinkTimeRanges::fromDefaultsTable();
  for (const auto& [got, want] :
       {std::pair{ranges.normal, table.normal}, std::pair{ranges.longBlink, table.longBlink},
        std::pair{ranges.cancel, table.cancel}}) {
    EXPECT_EQ(got.minimum, want.minimum);
    EXPECT_EQ(got.maximum, want.maximum);
  }
  // The table keeps a derived time from going below 0.
  store({{"Blink/blink_long_time", "0.2"}, {"Blink/blink_cancel_time", "0.3"}});
  // Normal 1.0 to 0.1 shifts by −0.9, taking long 0.2 to −0.7, which the table's range lifts to 0.
  ASSERT_TRUE(write(blinkTime("blink normal time", "Blink/blink_normal_time", 1.0, 0.1), ranges));
  EXPECT_EQ(stored(QStringLiteral("Blink/blink_long_time")), "0");
}

// The edited key is made up, since the rules go by the editor's title; the applied option is
// always the other one.
TEST_F(SettingEditWrites, TheEnableRulesKeepOneClickMethodOn) {
  const QStringList onOff{"true", "false"};
  struct Case {
    const char* title;
    int option;  // 0 true, 1 false
    Values before;
    Values after;
  };
  // Long blink on adds 0.3 to "2" with one decimal forced, giving 2.3. Long blink off subtracts
  // 0.3 from 2.1 and leaves dwell clicks as they were, since only turning it on disables them.
  // Dwell Click off touches no blink key.
  const Case cases[] = {
      {"Enable Dwell Click",
       0,
       {{"Blink/enable_blink_click", "true"}, {"Blink/enable_long_blink_double_click", "true"}},
       {{"Blink/enable_blink_click", "false"}, {"Blink/enable_long_blink_double_click", "false"}}},
      {"Enable Blink Click",
       0,
       {{"Eye_Dwell/enable_eye_dwell_click", "true"}},
       {{"Eye_Dwell/enable_eye_dwell_click", "false"}}},
      {"Enable Long Blink Click",
       0,
       {{"Eye_Dwell/enable_eye_dwell_click", "true"}, {"Blink/blink_cancel_time", "2"}},
       {{"Eye_Dwell/enable_eye_dwell_click", "false"}, {"Blink/blink_cancel_time", "2.3"}}},
      {"Enable Long Blink Click",
       1,
       {{"Eye_Dwell/enable_eye_dwell_click", "true"}, {"Blink/blink_cancel_time", "2.1"}},
       {{"Eye_Dwell/enable_eye_dwell_click", "true"}, {"Blink/blink_cancel_time", "1.8"}}},
      {"Enable Dwell Click",
       1,
       {{"Blink/enable_blink_click", "true"}},
       {{"Blink/enable_blink_click", "true"}}},
  };
  for (const Case& c : cases) {
    // The profile is cleared for each row, so one row's keys can neither satisfy nor spoil the
    // next row's checks.
    Settings().clear();
    store(c.before);
    ASSERT_TRUE(write(plain(c.title, "Some/enable_key", onOff, c.option, 1 - c.option)));
    EXPECT_EQ(stored(QStringLiteral("Some/enable_key")), onOff.at(c.option)) << c.title;
    for (const auto& [key, value] : c.after) {
      EXPECT_EQ(stored(key), value)
          << c.title << " option " << c.option << " key " << key.toStdString();
    }
  }
}

TEST_F(SettingEditWrites, BlinkSoundsAlsoSetDwellSounds) {
  ASSERT_TRUE(write(plain("blink sounds", "Blink/blink_sounds", {"true", "false"}, 0, 1)));
  EXPECT_EQ(stored(QStringLiteral("Eye_Dwell/dwell_sounds")), "true");
}

// Option "1*" carries the primary-screen mark, so choosing it stores −1; the unmarked "2" at index
// 1 stores its index.
TEST_F(SettingEditWrites, TheScreenIsStoredByItsIndexAndThePrimaryAsMinusOne) {
  const QStringList screens{"1*", "2"};
  ASSERT_TRUE(write(plain("Screen", "ScreenId", screens, 1, 0)));
  EXPECT_EQ(stored(QStringLiteral("ScreenId")), "1");
  ASSERT_TRUE(write(plain("Screen", "ScreenId", screens, 0, 1)));
  EXPECT_EQ(stored(QStringLiteral("ScreenId")), "-1");
}

// The stored value is the file listed at the chosen index, not the shown name "my Layout".
TEST_F(SettingEditWrites, ALayoutIsStoredByItsFileName) {
  EditedSetting edit = plain("Layout", "Toolbar/xmlName", {"Basic", "my Layout"}, 1, 0);
  edit.layoutFileNames = {"Basic.xml", "my_Layout.xml"};
  ASSERT_TRUE(write(edit));
  EXPECT_EQ(stored(QStringLiteral("Toolbar/xmlName")), "my_Layout.xml");
}

TEST_F(SettingEditWrites, NothingIsWrittenWithoutAKeyOrOutsideTheOptions) {
  // The " s" suffix sends this edit to the number path, where the empty key is refused with one
  // critical log line.
  EditedSetting noKey = blinkTime("dwell", "", 0.5, 1.0);
  EXPECT_FALSE(write(noKey));
  EXPECT_EQ(loggedCount(QStringLiteral("INVALID iniPre for setting")), 1);

  // Index 3 of a one-option list and index 0 of an empty list are both outside the options.
  EditedSetting outside = plain("Size", "Toolbar/widget_size", {"small"}, 3, 0);
  EXPECT_FALSE(write(outside));
  EditedSetting empty = plain("Size", "Toolbar/widget_size", {}, 0, 0);
  EXPECT_FALSE(write(empty));
  // An empty key list shows that none of the three refused writes stored anything.
  EXPECT_TRUE(Settings().allKeys().isEmpty()) << Settings().allKeys().join(',').toStdString();
}

}  // namespace
}  // namespace ravix
