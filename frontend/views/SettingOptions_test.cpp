// The setting editor's value model: layout display names, titles, anchors, the capitalisation
// of option texts, the matching of stored values to options and the rounding of derived numbers.
#include "SettingOptions.h"

#include <gtest/gtest.h>

#include <string>

namespace ravix {
namespace {

TEST(SettingOptions, LayoutFilesAreShownByTheirDisplayNames) {
  struct Case {
    const char* file;
    const char* shown;
  };
  // "XMLbasicLayout.XML" loses ".XML" because the extension check ignores case, and gets one blank
  // at the change from "c" to "L". "XMLBasic" gets none, because no lower-to-upper change comes
  // before its capitals.
  const Case cases[] = {
      {"my_Layout.xml", "my Layout"},   {"myABLayout.xml", "my A B Layout"},
      {"XMLBasic.xml", "XMLBasic"},     {"XMLbasicLayout.XML", "XMLbasic Layout"},
      {"  Basic.xml ", "Basic"},        {"two__blanks.xml", "two blanks"},
      {"no_extension", "no extension"}, {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layoutDisplayName(QString::fromUtf8(c.file)), QString::fromUtf8(c.shown)) << c.file;
  }
}

TEST(SettingOptions, TitlesAreCapitalisedOnlyWhenTheyBeginInLowerCase) {
  struct Case {
    const char* given;
    const char* title;
    const char* anchor;
  };
  // The anchor is built from the given text, not from the capitalised title. "Enable dwell click"
  // already starts with a capital and "3 point calibration" starts with a digit, so both are
  // returned unchanged.
  const Case cases[] = {
      {"blink normal time", "Blink Normal Time", "BLINK_NORMAL_TIME"},
      {"Dwell Time", "Dwell Time", "DWELL_TIME"},
      {"Enable dwell click", "Enable dwell click", "ENABLE_DWELL_CLICK"},
      {"3 point calibration", "3 point calibration", "3_POINT_CALIBRATION"},
      {"screen", "Screen", "SCREEN"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(capitalisedTitle(QString::fromUtf8(c.given)), QString::fromUtf8(c.title)) << c.given;
    EXPECT_EQ(anchorNameOf(QString::fromUtf8(c.given)), QString::fromUtf8(c.anchor)) << c.given;
  }
}

TEST(SettingOptions, OptionsWithSecondsOrCentimetresAreNotCapitalised) {
  struct Case {
    QStringList options;
    bool capitalized;
  };
  // "60 CM" is excluded because "cm" is matched in any case, and "0.5 s" because it contains " s".
  const Case cases[] = {
      {{"0.5 s", "1.0 s"}, false},
      {{"100 ms", "200 ms"}, true},  // drawn "100 Ms": neither "cm" nor " s" occurs
      {{"50 cm"}, false},
      {{"60 CM"}, false},
      {{"small", "0.5 s"}, true},  // only the first option counts
      {{}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(capitalizesOptions(c.options), c.capitalized) << c.options.join(',').toStdString();
  }
}

TEST(SettingOptions, AStoredValueSelectsTheFirstOptionOfTheSameTextOrNumber) {
  const QStringList seconds{"0.5 s", "1.0 s", "1.5 s", "30 s"};
  // The duplicate options show that the first match wins: "0" selects index 0, not 1.
  const QStringList stalls{"0 s", "0 s", "1 s"};
  const QStringList plain{"true", "false"};
  // "1*" is no number, so a stored "1" matches no option by value or by text.
  const QStringList screens{"1*", "2"};
  struct Case {
    const QStringList* options;
    const char* suffix;
    const char* stored;
    int index;
  };
  // "1.4999999999999998" selects "1.5 s" through the tolerance of the number comparison. "2" lies
  // between the options but equals none of them, so it selects nothing.
  const Case cases[] = {
      {&seconds, " s", "1.0", 1},
      {&seconds, " s", "1", 1},  // by number, not by text
      {&seconds, " s", "1.00", 1},
      {&seconds, " s", "30.0", 3},
      {&seconds, " s", "1.4999999999999998", 2},  // a sum written by an older version
      {&seconds, " s", "2", -1},
      {&seconds, " s", "", -1},
      {&seconds, " s", "fast", -1},
      {&seconds, " s", "nan", -1},
      {&stalls, " s", "0", 0},
      {&plain, "", "false", 1},
      {&plain, "", "False", -1},
      {&screens, "", "2", 1},
      {&screens, "", "1", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(optionIndexForStoredValue(*c.options, QString::fromUtf8(c.stored),
                                        QString::fromUtf8(c.suffix)),
              c.index)
        << "stored \"" << c.stored << "\" in " << c.options->join(',').toStdString();
  }
  // An empty option list selects nothing, even for a valid number.
  EXPECT_EQ(optionIndexForStoredValue({}, QStringLiteral("1"), QStringLiteral(" s")), -1);
}

TEST(SettingOptions, TheNumberTextIsInFrontOfTheLastSuffix) {
  EXPECT_EQ(optionNumberText(QStringLiteral("1.5 s"), QStringLiteral(" s")), "1.5");
  EXPECT_EQ(optionNumberText(QStringLiteral("2 s s"), QStringLiteral(" s")), "2 s");
  EXPECT_EQ(optionNumberText(QStringLiteral("Auto"), QStringLiteral(" s")), "Auto");
  EXPECT_EQ(optionNumberText(QStringLiteral("Auto"), QString()), "Auto");
}

TEST(SettingOptions, DerivedSumsAreRoundedToTheOptionsPrecision) {
  const QStringList tenths{"0.1 s", "0.2 s", "1.0 s", "10 s"};
  // "10 s" has no decimals and "1.0 s" has one, so the maximum is 1.
  EXPECT_EQ(optionPrecision(tenths, QStringLiteral(" s")), 1);
  EXPECT_EQ(optionPrecision({"0.25 s", "Auto"}, QStringLiteral(" s")), 2);
  EXPECT_EQ(optionPrecision({}, QStringLiteral(" s")), 0);

  const double sum = roundedToDecimals(0.1 + 0.2, 1);
  EXPECT_EQ(QString::number(sum), "0.3");
  EXPECT_EQ(QString::number(roundedToDecimals(1.2 + 0.2 - 0.0, 1)), "1.4");
  // -0.7999999 times 10 is -7.999999, which rounds to -8, giving -0.8.
  EXPECT_EQ(QString::number(roundedToDecimals(-0.7999999, 1)), "-0.8");
}

}  // namespace
}  // namespace ravix
