// Tests of the key-by-key rule by which Ravix's changes are laid over another program's edit.
#include "SettingsKeyMerge.h"

#include <gtest/gtest.h>

namespace ravix {
namespace {

// Builds an IniKey from C strings, for short case tables.
IniKey key(const char* group, const char* name) { return {group, name}; }

TEST(SettingsKeyMergeTest, RavixsKeysAreLaidOverTheOtherProgramsFileAndOnlyThey) {
  // Every case merges against this one common text, the file as the store last read it.
  const QByteArray common =
      "[Blink]\nenable_blink_click=true\nblink_normal_time=0.3\n\n"
      "[HotKeys]\nsettings=Ctrl+Alt+S\n";
  // In the case where they removed a key, it has no line to overwrite, so it goes after the
  // group's last key line. In the duplicate case, the first line is rewritten and the second is
  // dropped by `written`.
  const struct {
    const char* name;
    QByteArray theirs;
    IniChanges ours;
    QByteArray merged;
    // The number of conflicts expected; only the count is checked here, and their content in the
    // next test.
    int conflicts;
  } cases[] = {
      {"nobody else changed the file: Ravix's change alone",
       common,
       {{key("Blink", "enable_blink_click"), QByteArray("false")}},
       "[Blink]\nenable_blink_click=false\nblink_normal_time=0.3\n\n"
       "[HotKeys]\nsettings=Ctrl+Alt+S\n",
       0},
      {"another key and a new group of theirs are kept beside Ravix's",
       "; edited by hand\n[Blink]\nenable_blink_click=true\nblink_normal_time=0.5\n\n"
       "[HotKeys]\nsettings=Ctrl+Alt+S\n\n[Theirs]\nnote=kept\n",
       {{key("Blink", "enable_blink_click"), QByteArray("false")}},
       "; edited by hand\n[Blink]\nenable_blink_click=false\nblink_normal_time=0.5\n\n"
       "[HotKeys]\nsettings=Ctrl+Alt+S\n\n[Theirs]\nnote=kept\n",
       0},
      {"a key both changed goes Ravix's way and is a conflict",
       "[Blink]\nenable_blink_click=maybe\nblink_normal_time=0.3\n",
       {{key("Blink", "enable_blink_click"), QByteArray("false")}},
       "[Blink]\nenable_blink_click=false\nblink_normal_time=0.3\n",
       1},
      {"both changed a key the same way: no conflict",
       common,
       {{key("HotKeys", "settings"), QByteArray("Ctrl+Alt+S")}},
       common,
       0},
      {"a key they removed and Ravix changed comes back, as a conflict",
       "[Blink]\nblink_normal_time=0.3\n",
       {{key("Blink", "enable_blink_click"), QByteArray("false")}},
       "[Blink]\nblink_normal_time=0.3\nenable_blink_click=false\n",
       1},
      {"a key Ravix removed goes, theirs stay",
       "[Blink]\nenable_blink_click=true\nblink_normal_time=0.3\n[Theirs]\nnote=kept\n",
       {{key("Blink", "blink_normal_time"), std::nullopt}},
       "[Blink]\nenable_blink_click=true\n[Theirs]\nnote=kept\n",
       0},
      {"new keys go to the end of their group, new groups to the end of the file",
       "[Blink]\nenable_blink_click=true\n\n[HotKeys]\nsettings=Ctrl+Alt+S",
       {{key("Blink", "blink_long_time"), QByteArray("0.8")},
        {key("HotKeys", "toggle"), QByteArray("Ctrl+Alt+B")},
        {key("General", "ScreenId"), QByteArray("1")}},
       "[Blink]\nenable_blink_click=true\nblink_long_time=0.8\n\n"
       "[HotKeys]\nsettings=Ctrl+Alt+S\ntoggle=Ctrl+Alt+B\n\n[General]\nScreenId=1\n",
       0},
      {"a key written twice keeps one line, the one QSettings reads",
       "[Blink]\nenable_blink_click=true\nenable_blink_click=old\n",
       {{key("Blink", "enable_blink_click"), QByteArray("false")}},
       "[Blink]\nenable_blink_click=false\n",
       0},
  };
  for (const auto& c : cases) {
    // The case name is printed with each failure, so a failing row can be found in the table.
    const IniMerge merge = mergeIniChanges(common, c.theirs, c.ours);
    EXPECT_EQ(merge.text, c.merged) << c.name;
    EXPECT_EQ(static_cast<int>(merge.conflicts.size()), c.conflicts) << c.name;
  }
}

// Changing "true" to "maybe" on their side and to "false" on ours is a conflict. Both values are
// kept as given, not decoded.
TEST(SettingsKeyMergeTest, AConflictNamesTheKeyWithBothValues) {
  const IniMerge merge =
      mergeIniChanges("[Blink]\nenable_blink_click=true\n", "[Blink]\nenable_blink_click=maybe\n",
                      {{key("Blink", "enable_blink_click"), QByteArray("false")}});
  ASSERT_EQ(merge.conflicts.size(), 1u);
  EXPECT_EQ(iniKeyName(merge.conflicts[0].key), QStringLiteral("Blink/enable_blink_click"));
  EXPECT_EQ(merge.conflicts[0].theirs, QByteArray("maybe"));
  EXPECT_EQ(merge.conflicts[0].ours, QByteArray("false"));
}

TEST(SettingsKeyMergeTest, ChangesAreTheKeysThatDifferAndRemovalsOnlyWhenAsked) {
  // These keys have no group line, so they land in General.
  const QMap<IniKey, QByteArray> before = iniKeysOf("a=1\nb=2\n[G]\nc=3\n");
  // An explicit "[General]" header gives the same keys as none. So "a", unchanged, is not
  // reported, while "b" is.
  const QMap<IniKey, QByteArray> after = iniKeysOf("[General]\na=1\nb=5\n[G]\nd=4\n");
  const IniChanges all = iniChangesBetween(before, after, true);
  const IniChanges some = iniChangesBetween(before, after, false);
  // Changes are "b" changed, "d" added, and "c" removed; only the call asking for removals reports
  // "c".
  EXPECT_EQ(all, (IniChanges{{key("General", "b"), QByteArray("5")},
                             {key("G", "d"), QByteArray("4")},
                             {key("G", "c"), std::nullopt}}));
  // Without removals, "c" missing from `after` is not a change.
  EXPECT_EQ(some,
            (IniChanges{{key("General", "b"), QByteArray("5")}, {key("G", "d"), QByteArray("4")}}));
}

TEST(SettingsKeyMergeTest, ATextCutOffOrEmptiedDoesNotLookWhole) {
  const struct {
    QByteArray text;
    bool whole;
  } cases[] = {{"[Blink]\nenable_blink_click=true\n", true},
               {"[Blink]\nenable_blink_cl", false},
               {"", false},
               {"\n", true}};
  // The text is printed with a failure, to show which case failed.
  for (const auto& c : cases) EXPECT_EQ(iniTextLooksWhole(c.text), c.whole) << c.text.data();
}

}  // namespace
}  // namespace ravix
