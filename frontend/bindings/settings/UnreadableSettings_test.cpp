// Tests of settings files with lines that are not settings: the file as it was is kept aside, the
// settings read from it stay and are written back clean, and a start finds and sets aside both
// the organisation-wide and the profile's file.
#include "UnreadableSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "IniText.h"
#include "ProgramSettings.h"
#include "SettingsStore.h"
#include "SettingsTestFolder.h"
#include "TestFiles.h"

namespace ravix {
namespace {

using UnreadableSettingsTest = SettingsTestFolder;

// Two groups with one key each; the cases add unreadable text before or after it, and the tests
// check that Toolbar/enabled and Eye_Dwell/rect_size survive.
const QByteArray kReadable = "[Toolbar]\nenabled=false\n[Eye_Dwell]\nrect_size=large\n";

// The copies set aside beside `path`.
QStringList asideCopies(const QString& path) {
  const QFileInfo info(path);
  // Matches every copy beside the file, whatever its time suffix or -n ending.
  return info.dir().entryList({info.fileName() + QStringLiteral(".unreadable-*")}, QDir::Files);
}

// Each case gets its own folder, named after the case, so one case's copies never count in
// another's. The picture case has no readable settings, so only its copy and its rewrite are
// checked.
TEST_F(UnreadableSettingsTest, ALineThatIsNotASettingKeepsTheFileAsideAndTheSettingsReadFromIt) {
  const struct {
    const char* name;
    QByteArray bytes;
    bool settingsRead;
  } cases[] = {
      {"a line without =", kReadable + "a line a person typed\n", true},
      {"a group name cut off", kReadable + "[Hu", true},
      {"a line of another file's bytes", kReadable + QByteArray("\x00\x01\xff\xfe", 4) + "\n", true},
      {"the stray line first", "stray\n" + kReadable, true},
      {"a picture saved over the settings", QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00[\x01\x02", 14),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dataPath() + QStringLiteral("/") + QString::fromLatin1(c.name) +
                         QStringLiteral("/Ravix.ini");
    ASSERT_TRUE(writeTestFile(path, c.bytes));
    // Empties the list of files set aside by earlier cases, so the size check counts only what
    // this follow set aside.
    takeSetAsideSettingsFiles();
    SettingsStore::instance().follow(path, SettingsStore::Use::Profile);
    const QList<UnreadableSettingsFile> taken = takeSetAsideSettingsFiles();
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(testFileBytes(taken.front().keptAs), c.bytes) << "the copy is not the file as it was";
    // The critical log line names the copy exactly once.
    EXPECT_EQ(loggedCount(taken.front().keptAs), 1) << qPrintable(allLogged());
    const Settings settings(path);
    if (c.settingsRead) {
      EXPECT_EQ(settings.value(QStringLiteral("Toolbar/enabled")).toString(), "false");
      EXPECT_EQ(settings.value(QStringLiteral("Eye_Dwell/rect_size")).toString(), "large");
    }
    // After the flush, the file must parse as well formed and hold exactly the settings the store
    // has, so the unreadable lines are gone and the settings read from the file remain.
    ASSERT_TRUE(SettingsStore::instance().flush());
    const IniRead written = readIniText(testFileBytes(path));
    EXPECT_TRUE(written.wellFormed) << testFileBytes(path).toStdString();
    EXPECT_EQ(written.settings, SettingsStore::instance().settingsOf(path));
  }
}

// A comment and a blank line are readable lines: the flush leaves the bytes unchanged and nothing
// is set aside.
TEST_F(UnreadableSettingsTest, AReadableFileIsLeftAsItStands) {
  const QString clean = dataPath() + QStringLiteral("/clean/Ravix.ini");
  ASSERT_TRUE(writeTestFile(clean, kReadable + "; a comment\n\n"));
  SettingsStore::instance().follow(clean, SettingsStore::Use::Profile);
  ASSERT_TRUE(SettingsStore::instance().flush());
  EXPECT_EQ(testFileBytes(clean), kReadable + "; a comment\n\n");
  EXPECT_TRUE(asideCopies(clean).isEmpty());
  EXPECT_TRUE(takeSetAsideSettingsFiles().isEmpty());
}

// The organisation-wide file is cut off at "[Hu" and the profile's file has a stray line, yet
// current_profile is still read as Anna.
TEST_F(UnreadableSettingsTest, TheStartSetsAsideTheOrganisationWideAndTheProfileFileBeforeReading) {
  const QString system = systemSettingsFile();
  const QString profile = profileSettingsFile(QStringLiteral("Anna"));
  const QByteArray systemBytes = "[Profiles]\ncurrent_profile=Anna\n[Hu";
  const QByteArray profileBytes = kReadable + "a line a person typed\n";
  ASSERT_TRUE(writeTestFile(system, systemBytes));
  ASSERT_TRUE(writeTestFile(profile, profileBytes));
  takeSetAsideSettingsFiles();

  // Forgetting every file makes the start read both files from disk again.
  SettingsStore::instance().forgetAll();
  EXPECT_EQ(setSettingsPaths(), QStringLiteral("Anna"));
  const QList<UnreadableSettingsFile> taken = takeSetAsideSettingsFiles();
  // The organisation-wide file is set aside first, because it names the profile whose file is read
  // next.
  ASSERT_EQ(taken.size(), 2);
  EXPECT_EQ(taken[0].file, system);
  EXPECT_EQ(testFileBytes(taken[0].keptAs), systemBytes);
  EXPECT_EQ(taken[1].file, profile);
  EXPECT_EQ(testFileBytes(taken[1].keptAs), profileBytes);
  EXPECT_EQ(Settings().value(QStringLiteral("Toolbar/enabled")).toString(), "false");
  // The next start finds both clean and sets nothing more aside.
  readSettingsAfresh();
  // Both files were rewritten clean, so a fresh read sets nothing aside and the profile's folder
  // keeps its single copy.
  EXPECT_TRUE(takeSetAsideSettingsFiles().isEmpty());
  EXPECT_EQ(asideCopies(profile).size(), 1);
}

}  // namespace
}  // namespace ravix
