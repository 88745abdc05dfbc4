// The start rules of the settings window's Toolbar and Mouse tab editors: which option a stored
// value starts on, that no rule leaves its list, and which hidden-settings names are kept.
#include "SettingsWindowChoices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>

namespace ravix {
namespace {

// One row of the start table. `build` is called only inside the loop, so the monitor lambdas can
// capture the screen lists below by reference. The expected option is given as text rather than as
// an index, so each case says which option is chosen, not where it sits in the list.
struct StartCase {
  const char* name;
  std::function<EditorChoice()> build;
  const char* current;      // the option text the editor starts on
  const char* defaultText;  // the option its header calls default
};

TEST(SettingsWindowChoicesTest, AStoredValueStartsTheEditorOnItsOption) {
  // The two screens differ in size, so only the one equal to the primary geometry gets the "*"
  // mark. The two lists are mirror images: the primary is the second screen in one and the first
  // screen in the other.
  const QList<QRect> secondPrimary{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
  const QList<QRect> firstPrimary{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  // The between-options case starts on "0.0", the list's first option, not on the lower neighbour
  // "0.2". The value 0.1 + 0.2 is not exactly 0.3 as a double, yet it must start on "0.3", so the
  // match cannot rest on exact equality of doubles.
  const StartCase cases[] = {
      {"auto-hide time above 10 counts as 1.0", [] { return autoHideTimeChoice(12, 1.0); }, "1.0",
       "1.0"},
      {"auto-hide time below 0 counts as 1.0", [] { return autoHideTimeChoice(-0.5, 1.0); }, "1.0",
       "1.0"},
      {"auto-hide time between options", [] { return autoHideTimeChoice(0.25, 1.0); }, "0.0",
       "1.0"},
      {"auto-hide time 2.5 by number", [] { return autoHideTimeChoice(2.5, 1.0); }, "2.5", "1.0"},
      {"auto-hide time 0.3 summed in binary", [] { return autoHideTimeChoice(0.1 + 0.2, 1.0); },
       "0.3", "1.0"},
      {"hot spot depth 0.50 by number", [] { return hotSpotDepthChoice("0.50", "Auto"); }, "0.5",
       "Auto"},
      {"hot spot depth Auto is no number", [] { return hotSpotDepthChoice("Auto", "Auto"); },
       "Auto", "Auto"},
      {"hot spot depth 7 is no option", [] { return hotSpotDepthChoice("7", "Auto"); }, "Auto",
       "Auto"},
      {"hot spot depth not a number", [] { return hotSpotDepthChoice("deep", "Auto"); }, "Auto",
       "Auto"},
      {"second screen primary, index -1",
       [&] { return monitorChoice(secondPrimary, secondPrimary[1], -1); }, "2*", "2*"},
      {"second screen primary, index 0",
       [&] { return monitorChoice(secondPrimary, secondPrimary[1], 0); }, "1", "2*"},
      {"screen index beyond the screens",
       [&] { return monitorChoice(firstPrimary, firstPrimary[0], 5); }, "1*", "1*"},
      {"no screen has the primary's geometry",
       [&] { return monitorChoice(firstPrimary, QRect(5, 5, 5, 5), -1); }, "1", "1"},
      {"button size in any case", [] { return buttonSizeChoice(" Very Small", "medium"); },
       "very small", "medium"},
      {"button size not in the list", [] { return buttonSizeChoice("very large", "medium"); },
       "medium", "medium"},
      {"dwell area not in the list", [] { return dwellAreaChoice("huge", "medium"); }, "medium",
       "medium"},
      {"dwell area in any case", [] { return dwellAreaChoice("Very Large", "medium"); },
       "very large", "medium"},
      // The hot spots' offset is shown, whether or not it is one of the fixed options.
      {"activation offset default 3", [] { return activationOffsetChoice(3, 3); }, "3", "3"},
      {"activation offset -5", [] { return activationOffsetChoice(-5, 3); }, "-5", "3"},
      {"activation offset 7 stored", [] { return activationOffsetChoice(7, 3); }, "7", "3"},
      {"opacity by number", [] { return opacityChoice(60, 40); }, "60", "40"},
      {"opacity not offered", [] { return opacityChoice(85, 40); }, "40", "40"},
      {"layout in another case",
       [] {
         // The value " mine.XML " trims and lowers to "mine.xml", which equals "Mine.xml" lowered,
         // so the editor starts on the file's own spelling.
         return layoutChoice({"Basic.xml", "Mine.xml"}, " mine.XML ", "Basic.xml");
       },
       "Mine.xml", "Basic.xml"},
      {"layout that has gone",
       [] {
         // "Gone.xml" matches no file, so the editor starts on the default "Basic.xml" at index 1,
         // not on the first file "A.xml".
         return layoutChoice({"A.xml", "Basic.xml"}, "Gone.xml", "Basic.xml");
       },
       "Basic.xml", "Basic.xml"},
      {"boolean", [] { return booleanChoice(false, true); }, "false", "true"},
  };
  // The ASSERTs on both indices stop a case before `options[...]` could be read out of range.
  for (const StartCase& c : cases) {
    const EditorChoice choice = c.build();
    ASSERT_GE(choice.currentIndex, 0) << c.name;
    ASSERT_LT(choice.currentIndex, choice.options.size()) << c.name;
    ASSERT_GE(choice.defaultIndex, 0) << c.name;
    ASSERT_LT(choice.defaultIndex, choice.options.size()) << c.name;
    // The texts are compared as std::string so that a failure prints both texts.
    EXPECT_EQ(choice.options[choice.currentIndex].toStdString(), c.current) << c.name;
    EXPECT_EQ(choice.options[choice.defaultIndex].toStdString(), c.defaultText) << c.name;
  }
}

TEST(SettingsWindowChoicesTest, OptionListsAreTheOnesTheEditorsOffer) {
  // The second rect equals the primary, so only "2" carries the mark.
  EXPECT_EQ(
      monitorChoice({QRect(0, 0, 10, 10), QRect(10, 0, 10, 10)}, QRect(10, 0, 10, 10), -1).options,
      QStringList({"1", "2*"}));
  // The list does not depend on the value. Ten tenths from 0.0 to 0.9, plus 1.0 to 10.0 in steps
  // of 0.5 (19 options), give 29.
  const QStringList times = autoHideTimeChoice(1, 1).options;
  ASSERT_EQ(times.size(), 29);
  EXPECT_EQ(times.first(), "0.0");
  EXPECT_EQ(times[9], "0.9");
  EXPECT_EQ(times[10], "1.0");
  EXPECT_EQ(times[11], "1.5");
  EXPECT_EQ(times.last(), "10.0");
}

// An empty list still reports index 0, which is not a valid index, so a caller must check for
// emptiness before reading an option.
TEST(SettingsWindowChoicesTest, NoScreenAndNoLayoutGiveAnEmptyListAndIndexZero) {
  for (const EditorChoice& choice :
       {monitorChoice({}, QRect(), -1), layoutChoice({}, "Basic.xml", "Basic.xml")}) {
    EXPECT_TRUE(choice.options.isEmpty());
    EXPECT_EQ(choice.currentIndex, 0);
    EXPECT_EQ(choice.defaultIndex, 0);
  }
}

TEST(SettingsWindowChoicesTest, GainIsNeverHiddenAndFieldOfViewHeightOnlyOnSomeModels) {
  // The list holds a duplicate "Gain", an empty entry and a comment, to show that each is handled
  // on its own.
  const QStringList names{"Gain",  "",    "Field of View Height", "Field of View Width",
                          "#note", "Gain"};
  // "Orrin 30" holds neither "zelt2" nor "sarne", so both "Gain" entries and "Field of View
  // Height" go and the empty entry is dropped. "#note" stays, because this function does not drop
  // comments.
  EXPECT_EQ(hiddenSettingsForModel(names, "Orrin 30"),
            QStringList({"Field of View Width", "#note"}));
  // "ZELT2-60" in lower case holds "zelt2", so the height is kept. The same holds for "Sarne
  // Mini", which holds "sarne".
  EXPECT_EQ(hiddenSettingsForModel(names, "ZELT2-60"),
            QStringList({"Field of View Height", "Field of View Width", "#note"}));
  EXPECT_EQ(hiddenSettingsForModel(names, "Sarne Mini"),
            QStringList({"Field of View Height", "Field of View Width", "#note"}));
  // Only a name whose first character is '#' counts as a comment. " #indented" begins with a space
  // and is reported, so this function does not trim.
  EXPECT_EQ(unknownHiddenSettings({"#note", "Nothing Like This", " #indented"}),
            QStringList({"Nothing Like This", " #indented"}));
}

TEST(SettingsWindowChoicesTest, TheHiddenSettingsFileGivesTrimmedNamesAndNothingWhenMissing) {
  QTemporaryDir folder;
  // The folder is still empty here, so the missing file gives an empty list rather than an error.
  EXPECT_TRUE(readHiddenSettingsFile(folder.path()).isEmpty());
  QFile file(folder.path() + "/hidden_settings.txt");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Trimming removes the spaces, the tab and the "\r" of the CRLF line. The blank line and the
  // line of spaces become empty and are skipped. "# comment" survives, because the reader keeps
  // comments.
  file.write("  Gain \n\n# comment\n\t Dwell Area\r\n   \n");
  file.close();
  EXPECT_EQ(readHiddenSettingsFile(folder.path()),
            QStringList({"Gain", "# comment", "Dwell Area"}));
}

}  // namespace
}  // namespace ravix
