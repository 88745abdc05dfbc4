// The hook-library time editors' option lists built from the library's setting information.
#include "HookTimeOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace ravix {
namespace {

// The parameters are taken as minimum, maximum, step, default, but the struct's field order puts
// the default before the step.
HookTimeInfo seconds(double minimum, double maximum, double step, double defaultValue) {
  return {minimum, maximum, defaultValue, step, QStringLiteral("seconds")};
}

// Every option's text is its number followed by the suffix, and the indices lie in the list.
void expectConsistent(const HookTimeOptions& list, const char* what) {
  ASSERT_FALSE(list.options.isEmpty()) << what;
  ASSERT_EQ(list.options.size(), list.values.size()) << what;
  EXPECT_LE(list.options.size(), kMaxHookTimeOptions) << what;
  EXPECT_GE(list.currentIndex, 0) << what;
  EXPECT_LT(list.currentIndex, list.options.size()) << what;
  EXPECT_GE(list.defaultIndex, 0) << what;
  EXPECT_LT(list.defaultIndex, list.options.size()) << what;
  for (int i = 0; i < list.options.size(); ++i) {
    // The suffix is cut from the end, and the remaining text must read back as the stored number;
    // EXPECT_DOUBLE_EQ allows for the last bit of binary rounding.
    const QString number = list.options[i].chopped(list.suffix.size());
    EXPECT_DOUBLE_EQ(number.toDouble(), list.values[i]) << what << " option " << i;
  }
}

// From 0.1 to 2 in tenths there are 20 options, and 0.5 is the fifth, at index 4, for both the
// default and the stored value.
TEST(HookTimeOptions, SecondsInTenthsFromTheMinimumToTheMaximum) {
  const HookTimeOptions list = buildHookTimeOptions("blink_normal_time", seconds(0.1, 2, 0.1, 0.5),
                                                    0.5);
  expectConsistent(list, "blink");
  EXPECT_EQ(list.suffix, " s");
  EXPECT_EQ(list.precision, 1);
  ASSERT_EQ(list.options.size(), 20);
  EXPECT_EQ(list.options.first(), "0.1 s");
  EXPECT_EQ(list.options.last(), "2.0 s");
  EXPECT_TRUE(list.defaultFound);
  EXPECT_EQ(list.defaultIndex, 4);
  EXPECT_EQ(list.currentIndex, 4);
}

TEST(HookTimeOptions, TheMaximumStaysInTheListWhenTenthsDoNotAddUpExactly) {
  // 0.1 + 0.1 + 0.1 is a little more than 0.3 in binary; the list still ends at 0.3, and a
  // stored 0.3 finds it.
  const HookTimeOptions list = buildHookTimeOptions("eye_dwell_time", seconds(0, 0.3, 0.1, 0.1),
                                                    0.3);
  expectConsistent(list, "dwell");
  EXPECT_EQ(list.options, QStringList({"0.0 s", "0.1 s", "0.2 s", "0.3 s"}));
  // The stored 0.3 matches the last option because both round to 3 tenths.
  EXPECT_EQ(list.currentIndex, 3);
}

// A stall list always has the 54 fixed times. With step 1 the precision is 0, so 0.3 rounds to 0
// and picks the last "0 s". With step 0.01 the precision is 2, so 2.5 is shown as "2.50 s". 31 is
// not a stall time, so the default 0.5 is chosen.
TEST(HookTimeOptions, StoredValuesAreFoundByNumber) {
  const struct {
    const char* name;
    double step;
    double stored;
    const char* chosen;
  } cases[] = {
      {"stall at 30 with tenths", 0.1, 30.0, "30 s"},
      {"stall at 0.5 with tenths", 0.1, 0.5, "0.5 s"},
      {"stall at 3600", 0.1, 3600.0, "3600 s"},
      {"stall off the list", 0.1, 31.0, "0.5 s"},
      {"stall below a step of one", 1.0, 0.3, "0 s"},
      {"stall with hundredths", 0.01, 2.5, "2.50 s"},
  };
  for (const auto& c : cases) {
    const HookTimeOptions list =
        buildHookTimeOptions("mouse_click_stall_time", seconds(0, 3600, c.step, 0.5), c.stored);
    expectConsistent(list, c.name);
    EXPECT_EQ(list.options.size(), 54) << c.name;
    EXPECT_EQ(list.options.value(list.currentIndex), QString(c.chosen)) << c.name;
  }
}

TEST(HookTimeOptions, AStallListWithWholeStepsRoundsTheTenthsAndPicksTheLastEqualOption) {
  // With precision 0, the times 0 to 0.4 all show "0 s" and the times 0.5 to 1 all show "1 s", so
  // a stored 0 picks the last of the five zeros, index 4.
  const HookTimeOptions list =
      buildHookTimeOptions("keyboard_stall_time", seconds(0, 3600, 1, 2), 0);
  expectConsistent(list, "whole seconds");
  EXPECT_EQ(list.options.mid(0, 5), QStringList(5, "0 s"));
  EXPECT_EQ(list.options.mid(5, 6), QStringList(6, "1 s"));
  EXPECT_EQ(list.currentIndex, 4);
  EXPECT_EQ(list.options[list.defaultIndex], "2 s");
}

// Each broken record falls back to one option. The tiny step over a huge range gives 1e18 steps,
// which the cap cuts to kMaxHookTimeOptions.
TEST(HookTimeOptions, RecordsThatCannotBeSteppedGiveAShortBoundedList) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    HookTimeInfo info;
    int size;
  } cases[] = {
      {"zeroed", {}, 1},
      {"step zero", seconds(0.1, 2, 0, 0.5), 1},
      {"negative step", seconds(0.1, 2, -0.1, 0.5), 1},
      {"step not a number", seconds(0.1, 2, kNaN, 0.5), 1},
      {"infinite maximum", seconds(0.1, kInf, 0.1, 0.5), 1},
      {"minimum not a number", seconds(kNaN, 2, 0.1, 0.5), 1},
      {"minimum above maximum", seconds(3, 2, 0.1, 0.5), 1},
      {"tiny step over a huge range", seconds(0, 1e12, 1e-6, 0.5), kMaxHookTimeOptions},
  };
  for (const auto& c : cases) {
    const HookTimeOptions list = buildHookTimeOptions("blink_long_time", c.info, 1.0);
    expectConsistent(list, c.name);
    EXPECT_EQ(list.options.size(), c.size) << c.name;
  }
}

// A default of 7 is off both lists. With a maximum of 2.0 there are 20 options and the fourth,
// index 3, is taken; with 0.2 only 0.1 and 0.2 exist, so the last one, index 1, is taken. The
// stored 99 is off the list too, so the current index follows.
TEST(HookTimeOptions, ADefaultTheListLacksStartsAtTheFourthOptionOrTheLast) {
  const struct {
    double maximum;
    int index;
  } cases[] = {{2.0, 3}, {0.2, 1}};
  for (const auto& c : cases) {
    const HookTimeOptions list =
        buildHookTimeOptions("blink_long_time", seconds(0.1, c.maximum, 0.1, 7.0), 99.0);
    expectConsistent(list, "default off the list");
    EXPECT_FALSE(list.defaultFound);
    EXPECT_EQ(list.defaultIndex, c.index) << c.maximum;
    EXPECT_EQ(list.currentIndex, c.index) << c.maximum;
  }
}

TEST(HookTimeOptions, TheRecordsFieldsAndItsUnitAreReadWithinTheRecord) {
  Hakmar_Setting_Info record;
  std::memset(&record, 0, sizeof record);
  EXPECT_TRUE(hookTimeInfoOf(record).unit.isEmpty());
  // A zeroed record has an empty unit, and an empty unit gives an empty suffix.
  EXPECT_EQ(hookTimeUnitSuffix(hookTimeInfoOf(record).unit), "");

  record.minimum = 0.5;
  record.maximum = 25;
  record.defaultValue = 3.5;
  record.step = 0.5;
  // The description field is filled as well, so any read that ran past the unit's field would show
  // extra characters in the unit.
  std::memset(record.unit, 'x', sizeof record.unit);  // no terminating zero
  std::memset(record.description, 'y', sizeof record.description);
  const HookTimeInfo info = hookTimeInfoOf(record);
  EXPECT_EQ(info.minimum, 0.5);
  EXPECT_EQ(info.maximum, 25);
  EXPECT_EQ(info.defaultValue, 3.5);
  EXPECT_EQ(info.step, 0.5);
  // The unit is the whole 64-character field and nothing more.
  EXPECT_EQ(info.unit, QString(64, 'x'));
  EXPECT_EQ(hookTimeUnitSuffix("percent"), "percent");
  EXPECT_EQ(hookTimeUnitSuffix("seconds"), " s");
}

TEST(HookTimeOptions, PrecisionFollowsTheStep) {
  const struct {
    double step;
    int precision;
  } cases[] = {{5, 0}, {1, 0}, {0.5, 1}, {0.1, 1}, {0.05, 2}, {0, 2}};
  for (const auto& c : cases) EXPECT_EQ(hookTimePrecision(c.step), c.precision) << c.step;
}

TEST(HookTimeOptions, EachKnownSettingHasItsTitleIconAndHelp) {
  const HookTimeDecoration blink = hookTimeDecoration("blink normal time");
  EXPECT_EQ(blink.title, "Normal Blink Time");
  EXPECT_EQ(blink.iconFile, "sIcon_blink_time.png");
  EXPECT_TRUE(blink.help.contains("Blink or Blink+"));
  EXPECT_TRUE(hookTimeDecoration("mouse click stall time").help.contains("<p>The same stall"));
  // The underscored library name is not a table key, so it gets the unknown-name decoration.
  const HookTimeDecoration unknown = hookTimeDecoration("blink_normal_time");
  EXPECT_TRUE(unknown.title.isEmpty());
  EXPECT_TRUE(unknown.help.isEmpty());
  EXPECT_EQ(unknown.iconFile, "XXXX.png");
}

}  // namespace
}  // namespace ravix
