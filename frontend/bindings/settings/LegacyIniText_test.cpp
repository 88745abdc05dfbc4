// Tests of settings files in the Windows code page: a line that is not valid UTF-8 is read whole as
// Windows-1252, never cut, and valid UTF-8 stays byte for byte; the profile file is converted
// before anything reads it, so its values come back whole and a later write keeps them.
#include "LegacyIniText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "SettingsCommit.h"
#include "SettingsStore.h"
#include "SettingsTestFolder.h"

namespace ravix {
namespace {

// Each case runs through utf8IniBytes and is checked four ways: the decoded text, that the output
// is valid UTF-8, the count of converted lines, and, when nothing was converted, that the bytes
// come back unchanged.
TEST(LegacyIniTextTest, LinesThatAreNotUtf8AreReadWholeAsWindows1252) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString expectedText;
    int expectedConverted;
  };
  // Lines are cut after each "\n", so a "\r" stays with its line, and a last line without a line
  // end runs to the end of the text. In the three-line case only the middle line is invalid, so
  // the count is 1 and the other two lines keep their bytes.
  const Case cases[] = {
      {"plain ASCII", "[General]\nname=Anna\n", "[General]\nname=Anna\n", 0},
      {"valid UTF-8 stays", "name=Caf\xc3\xa9\n", QString::fromUtf8("name=Caf\xc3\xa9\n"), 0},
      {"a Latin-1 byte at the end of a value", "name=Caf\xe9\n",
       QString::fromUtf8("name=Caf\xc3\xa9\n"), 1},
      {"Latin-1 bytes through a value", "x=\xe9t\xe9, gr\xfc\xdf\r\n",
       QString::fromUtf8("x=\xc3\xa9t\xc3\xa9, gr\xc3\xbc\xc3\x9f\r\n"), 1},
      {"the Windows-1252 letters of 0x80 to 0x9F", "x=\x80\x8a\x99\x9f",
       QString::fromUtf8("x=\xe2\x82\xac\xc5\xa0\xe2\x84\xa2\xc5\xb8"), 1},
      {"the bytes Windows-1252 leaves undefined keep their number", "x=\x81\x8d\x8f\x90\x9d",
       QStringLiteral("x=") + QChar(0x81) + QChar(0x8d) + QChar(0x8f) + QChar(0x90) + QChar(0x9d),
       1},
      {"a cut UTF-8 sequence is Windows-1252", "x=\xc3\n", QString::fromUtf8("x=\xc3\x83\n"), 1},
      {"only the lines that are not UTF-8 change", "a=\xc3\xa9\nb=\xe9\nc=\xc3\xa9",
       QString::fromUtf8("a=\xc3\xa9\nb=\xc3\xa9\nc=\xc3\xa9"), 1},
      {"no line end at the end", "\xe9", QString::fromUtf8("\xc3\xa9"), 1},
      {"empty", "", "", 0},
  };
  for (const Case& c : cases) {
    // Starts at -1 and not 0, so a call that never writes the count fails even the cases that
    // expect no conversion.
    int converted = -1;
    const QByteArray utf8 = utf8IniBytes(c.bytes, &converted);
    EXPECT_EQ(QString::fromUtf8(utf8), c.expectedText) << c.name;
    EXPECT_TRUE(QByteArrayView(utf8).isValidUtf8()) << c.name;
    EXPECT_EQ(converted, c.expectedConverted) << c.name;
    // With nothing converted, the whole text was valid UTF-8 and is handed back as it came, so the
    // bytes must match exactly.
    if (c.expectedConverted == 0) {
      EXPECT_EQ(utf8, c.bytes) << c.name << ": the bytes stay";
    }
  }
}

class LegacySettingsFileTest : public SettingsTestFolder {
 protected:
  // The fixture, a profile file as Windows wrote it, made the current profile's file.
  QByteArray installFixture() {
    // The fixture file is read from the test data folder. Its bytes are then written unchanged to
    // the path of the current profile's settings file, and the profile's folder is made first if
    // it is not there.
    QFile fixture(QStringLiteral(SETTINGS_TESTDATA_DIR "/windows_code_page.ini"));
    EXPECT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray bytes = fixture.readAll();
    const QString file = profileSettingsFile(currentProfileName());
    EXPECT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile profile(file);
    EXPECT_TRUE(profile.open(QIODevice::WriteOnly));
    EXPECT_EQ(profile.write(bytes), bytes.size());
    return bytes;
  }
  // Reads the profile's file as it is on disk now; if the file cannot be opened, the result is
  // empty.
  static QByteArray profileBytes() {
    QFile file(profileSettingsFile(currentProfileName()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

TEST_F(LegacySettingsFileTest, TheProfilesValuesComeBackWholeAndAWriteKeepsThem) {
  installFixture();
  // The store reads the profile again after the fixture has replaced its file, so the conversion
  // runs on the fixture's bytes.
  readSettingsAfresh();
  const struct {
    const char* key;
    QString expected;
  } values[] = {
      {"Toolbar/xmlName", QString::fromUtf8("Entr\xc3\xa9""es \xe2\x82\xac Clavier.xml")},
      {"Profiles/end", QString::fromUtf8("Caf\xc3\xa9")},
      {"Profiles/note", QString::fromUtf8("d\xc3\xa9j\xc3\xa0 UTF-8")},
      {"locale", "fr_FR"},
  };
  for (const auto& v : values) {
    EXPECT_EQ(Settings().value(v.key).toString(), v.expected) << v.key;
  }
  // A key whose group name is not ASCII must also come back whole after conversion.
  EXPECT_TRUE(Settings().value(QString::fromUtf8("Collapsed_Rows/Fl\xc3\xa8""ches")).toBool());

  // The conversion must be logged exactly once, with the count of three converted lines; if it is
  // not, every logged line is printed to help find the cause.
  EXPECT_EQ(loggedCount(QStringLiteral("had 3 lines in the Windows code page")), 1)
      << qPrintable(allLogged());

  {
    // One unrelated value is written and committed, and the flush then puts the store's contents
    // on disk, so the check below sees the file the store wrote.
    Settings profile;
    profile.setValue(QStringLiteral("Hub/visual_indicator_size"), 50);
    EXPECT_TRUE(commitSettings(profile));
  }
  ASSERT_TRUE(SettingsStore::instance().flush());
  EXPECT_TRUE(QByteArrayView(profileBytes()).isValidUtf8());
  // A plain QSettings reads the file without the store's conversion. The values can only come back
  // whole if the write stored them in UTF-8.
  const QSettings reread(profileSettingsFile(currentProfileName()), QSettings::IniFormat);
  for (const auto& v : values) EXPECT_EQ(reread.value(v.key).toString(), v.expected) << v.key;
  EXPECT_EQ(reread.value(QStringLiteral("Hub/visual_indicator_size")).toInt(), 50);
}

// Writing a single unrelated key is enough to rewrite the whole file; the converted value must
// survive that rewrite.
TEST_F(LegacySettingsFileTest, AWriteOfAFileInTheCodePageKeepsItsValuesWholeInUtf8) {
  installFixture();
  readSettingsAfresh();
  Settings profile;
  profile.setValue(QStringLiteral("Toolbar/enabled"), false);
  EXPECT_TRUE(commitSettings(profile));
  ASSERT_TRUE(SettingsStore::instance().flush());
  const QSettings reread(profileSettingsFile(currentProfileName()), QSettings::IniFormat);
  EXPECT_EQ(reread.value(QStringLiteral("Profiles/end")).toString(), QString::fromUtf8("Caf\xc3\xa9"));
  // A bool written through Settings reads back as the text "false".
  EXPECT_EQ(reread.value(QStringLiteral("Toolbar/enabled")).toString(), "false");
}

}  // namespace
}  // namespace ravix
