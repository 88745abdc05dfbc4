// Tests of the reader and writer of the settings files' INI text, against the Qt settings class
// itself: every text reads as it reads it, and every write is the text it writes.
#include "IniText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <optional>
#include <vector>

namespace ravix {
namespace {

// Each test gets a fresh temporary folder, `folder_`, for the files handed to the Qt settings
// class.
class IniTextTest : public ::testing::Test {
 protected:
  // The settings the Qt settings class reads from `text`.
  QMap<QString, QVariant> readByQt(const QByteArray& text) {
    const QString path = folder_.filePath(QStringLiteral("read.ini"));
    // Removed first so each call starts from a file holding only `text`.
    QFile::remove(path);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    file.close();
    const QSettings settings(path, QSettings::IniFormat);
    QMap<QString, QVariant> values;
    // Every key is read through the settings class itself, giving the expectation the reader is
    // held to.
    for (const QString& key : settings.allKeys()) values.insert(key, settings.value(key));
    return values;
  }

  // What the Qt settings class writes when it reads `text` and then sets `values`.
  QByteArray writtenByQt(const QByteArray& text, const QMap<QString, QVariant>& values) {
    const QString path = folder_.filePath(QStringLiteral("write.ini"));
    QFile::remove(path);
    {
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    }
    {
      // The settings object is destroyed at the end of its block, which writes its changes to the
      // file before the file is read back.
      QSettings settings(path, QSettings::IniFormat);
      for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        settings.setValue(it.key(), it.value());
      }
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  QTemporaryDir folder_;
};

// Texts another program, an older Ravix or a person's editor may leave.
const struct {
  // A label printed when a case fails.
  const char* what;
  QByteArray text;
  // What readIniText must report for the text, checked case by case.
  bool wellFormed;
} kTexts[] = {
    {"groups and keys as Ravix writes them",
     "[Blink]\nenable_blink_click=true\nblink_long_time=2.5\n\n[HotKeys]\nsettings=Ctrl+Alt+S\n",
     true},
    {"a key written twice reads as the last", "[A]\nk=first\nother=1\nk=last\n", true},
    {"a group written twice joins its keys", "[A]\nk=1\n[B]\nj=2\n[A]\nm=3\n", true},
    {"a value continued on the next line", "[A]\nk=one \\\ntwo\nnext=3\n", true},
    {"escaped keys and groups", "[%5Bx%5D]\n%5Dk=1\nsp%20ace=2\n%U00e9t%U00e9=3\nsub\\key=4\n", true},
    {"keys outside a group and a group named General",
     "top=1\n[General]\nalso=2\n[%General]\nreal=3\n", true},
    {"quoted values, lists, escapes and comments",
     "[A]\nq=\"a, b; c\"\nlist=a, b , c\nesc=tab\\there\\x41\\101\n; note\nc=x ;tail\n", true},
    {"types stored with a mark",
     "[A]\np=@Point(3 -4)\nr=@Rect(1 2 30 40)\ns=@Size(5 6)\nb=@ByteArray(raw)\nat=@@home\n"
     "none=@Invalid()\nmixed=@Point(1 2), x\n",
     true},
    {"UTF-8 text, a byte-order mark and CRLF line ends",
     "\xef\xbb\xbf[A]\r\nname=Caf\xc3\xa9 \xe2\x82\xac\r\n", true},
    {"a line that is no setting, and a group without its ]", "[A]\nk=1\njunk\n[B\nj=2\n", false},
    {"a file cut in the middle of a line", "[A]\nk=1\nlong=half", true},
    {"spaces around keys and values", "[A]\n  k  =   v  \nquoted=\"  v  \"\n", true},
    {"plain values with tabs, text beyond ASCII, nothing or only spaces",
     "[A]\ntab=\t v \t\nutf=\xe2\x82\xac uro \t \nempty=\nspaces=   \n", true},
    {"escapes among text beyond ASCII, and escapes cut short or not hexadecimal",
     "[Gr\xc3\xbcppe%20x]\n\xc3\xa9t\xc3\xa9%5D\\sub=1\nend%=2\nshort%U00=3\nbad%zz=4\n"
     "%U20ACuro=5\n\xe2\x82\xac%41\\%42=6\n",
     true},
    {"bytes that are not UTF-8 in keys and values", "[A]\nk\xff=v\xfe \nplain\xc3=\xc3 x\n",
     true},
};

TEST_F(IniTextTest, EveryTextReadsAsTheQtSettingsClassReadsIt) {
  for (const auto& c : kTexts) {
    const IniRead read = readIniText(c.text);
    // The expectation is whatever QSettings reads from the same bytes, not a fixed map.
    EXPECT_EQ(read.settings, readByQt(c.text)) << c.what;
    EXPECT_EQ(read.wellFormed, c.wellFormed) << c.what;
  }
}

TEST_F(IniTextTest, AWriteIsTheTextTheQtSettingsClassWrites) {
  // The values cover each type textOfVariant handles by name, and also lists, a nested key, a key
  // needing escapes, the group named General and a key outside a group.
  const QMap<QString, QVariant> values = {
      {"Blink/enable_blink_click", false},
      {"Blink/blink_long_time", 2.5},
      {"Eye_Dwell/eye_dwell_time", 30},
      {"Scrolling/parking_space", QPoint(-1, 7)},
      {"Layout/area", QRect(0, 0, 640, 480)},
      {"Layout/size", QSize(3, 4)},
      {"Notes/who", QString::fromUtf16(u"J\u00f6rg \u20ac \U0001F600")},
      {"Notes/quoted", "a, b; c = d"},
      {"Notes/spaced", " both ends "},
      {"Notes/at", "@home"},
      {"Notes/control", QString("tab\there\nline\x01" "1")},
      {"Notes/list", QStringList{"one", "two, three", ""}},
      {"Notes/empty_list", QStringList{}},
      {"Notes/single_list", QStringList{"alone"}},
      {"Notes/nothing", QVariant()},
      {"Notes/bytes", QByteArray("raw\x01")},
      {"]g/]k", "escaped"},
      {"General/real", 1},
      {"top", "level"},
      {"A/B/nested", "deep"},
  };
  // Writes are compared both from nothing and over a file with groups, a comment and keys that
  // stay, so the merged order must also match.
  const QByteArray texts[] = {
      "",
      "[Notes]\nwho=somebody\nkept=yes\n\n[Blink]\nblink_long_time=1\n; a comment\nz=last\n",
  };
  for (const QByteArray& text : texts) {
    // Reading and then inserting mirrors the Qt class, which reads the file and then sets each
    // value.
    IniSettings settings = readIniText(text).settings;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
      settings.insert(it.key(), it.value());
    }
    const QByteArray written = writeIniText(settings);
    EXPECT_EQ(written.toStdString(), writtenByQt(text, values).toStdString())
        << "over \"" << text.toStdString() << "\"";
    // The written text must also read back as the Qt class reads it.
    EXPECT_EQ(readIniText(written).settings, readByQt(written))
        << written.toStdString();
  }
}

TEST_F(IniTextTest, ValuesOfTheSameSettingHaveTheSameText) {
  // A true value and the text "true" are the same setting.
  EXPECT_EQ(iniValueText(QVariant(true)), iniValueText(QVariant(QStringLiteral("true"))));
  EXPECT_EQ(iniValueText(QVariant(30)), iniValueText(QVariant(QStringLiteral("30"))));
  // A list of one is written as its item, and read back so.
  EXPECT_EQ(iniValueText(QVariant(QStringList{"a"})), iniValueText(QVariant("a")));
  // An empty list is written as "@Invalid()", unlike an empty string.
  EXPECT_NE(iniValueText(QVariant(QStringList{})), iniValueText(QVariant("")));
}

// A text written again after a few keys changed reuses the other groups' lines: it must be the
// very text a whole write makes, whatever changed.
TEST(IniTextCacheTest, ATextWrittenAgainAfterChangesIsTheWholeWritesText) {
  // The start includes keys outside a group, a nested key and the group named General, each of
  // which has its own path through the cache.
  const IniSettings start = readIniText(
                                "[General]\ntop=1\n\n[Blink]\non=true\nlong=2\n\n[Eye]\nstill=3\n"
                                "sub\\deep=4\n\n[%General]\nreal=5\n\n[Zed]\nlast=6\n")
                                .settings;
  struct Change {
    const char* key;
    std::optional<QVariant> value;  // nullopt: removed
  };
  struct Case {
    const char* name;
    std::vector<Change> changes;
  } cases[] = {
      {"a value in one group", {{"Blink/on", false}}},
      {"two groups at once", {{"Blink/on", false}, {"Zed/last", 7}}},
      {"a nested key", {{"Eye/sub/deep", "five"}}},
      {"a group's last key removed", {{"Zed/last", std::nullopt}}},
      {"a group removed and made again", {{"Zed/last", std::nullopt}, {"Zed/again", 1}}},
      {"a new group sorting first", {{"Aaa/first", 1}}},
      {"a key outside a group", {{"other", "x"}}},
      {"the group named General", {{"General/real", 9}}},
      {"a key that must be escaped", {{"Blink/]k", "x"}}},
      {"a key set to what it was", {{"Eye/still", 3}}},
  };
  for (const Case& c : cases) {
    // A fresh cache starts marked whole, so its first write makes every section.
    IniTextCache cache;
    IniSettings settings = start;
    ASSERT_EQ(cache.write(settings), writeIniText(settings));
    for (const Change& change : c.changes) {
      if (change.value) {
        settings.insert(QString::fromLatin1(change.key), *change.value);
      } else {
        settings.remove(QString::fromLatin1(change.key));
      }
      // Each change is reported before the next write, as IniTextCache requires.
      cache.changed(QString::fromLatin1(change.key));
    }
    EXPECT_EQ(cache.write(settings).toStdString(), writeIniText(settings).toStdString()) << c.name;
    // And once more after nothing changed.
    EXPECT_EQ(cache.write(settings), writeIniText(settings)) << c.name;
  }
  // Settings replaced whole, groups of the same names with other values.
  IniTextCache cache;
  cache.write(start);
  IniSettings other = start;
  // Every key keeps its name but gets another value, so no single key is reported.
  for (auto it = other.begin(); it != other.end(); ++it) it.value() = QStringLiteral("other");
  // Without this call, the kept sections with the old values would be reused.
  cache.changedWhole();
  EXPECT_EQ(cache.write(other).toStdString(), writeIniText(other).toStdString());
}

}  // namespace
}  // namespace ravix
