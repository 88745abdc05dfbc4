// Tests of settings files with lines that are not settings: the file as it was is kept aside, the
// settings read from it stay and are written back clean, a later write is not taken for a failed
// one, and a start finds and sets aside both the organisation-wide and the profile's file.
#include "UnreadableSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ProgramSettings.h"
#include "SettingsCommit.h"
#include "SettingsTestFolder.h"
#include "TestFiles.h"

namespace ravix {
namespace {

using UnreadableSettingsTest = SettingsTestFolder;

const QByteArray kReadable = "[Toolbar]\nenabled=false\n[Eye_Dwell]\nrect_size=large\n";

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The copies set aside beside `path`.
QStringList asideCopies(const QString& path) {
  const QFileInfo info(path);
  return info.dir().entryList({info.fileName() + QStringLiteral(".unreadable-*")}, QDir::Files);
}

TEST_F(UnreadableSettingsTest, ALineThatIsNotASettingKeepsTheFileAsideAndTheSettingsReadFromIt) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"a line without =", kReadable + "a line a person typed\n"},
      {"a group name cut off", kReadable + "[Hu"},
      {"a line of another file's bytes", kReadable + QByteArray("\x00\x01\xff\xfe", 4) + "\n"},
      {"the stray line first", "stray\n" + kReadable},
      {"a line holding only [", kReadable + "[\nopacity_percent=60\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dataPath() + QStringLiteral("/") + QString::fromLatin1(c.name) +
                         QStringLiteral("/Ravix.ini");
    ASSERT_TRUE(writeTestFile(path, c.bytes));
    takeSetAsideSettingsFiles();

    const std::optional<UnreadableSettingsFile> setAside = setAsideUnreadableSettings(path);
    ASSERT_TRUE(setAside.has_value());
    EXPECT_EQ(fileBytes(setAside->keptAs), c.bytes) << "the copy is not the file as it was";
    EXPECT_TRUE(setAside->rewritten);
    EXPECT_TRUE(settingsFileReadsCleanly(path));
    const QSettings settings(path, QSettings::IniFormat);
    EXPECT_EQ(settings.status(), QSettings::NoError);
    EXPECT_EQ(settings.value(QStringLiteral("Toolbar/enabled")).toString(), "false");
    EXPECT_EQ(settings.value(QStringLiteral("Eye_Dwell/rect_size")).toString(), "large");
    EXPECT_FALSE(fileBytes(path).contains("@Invalid")) << fileBytes(path).toStdString();
    const QList<UnreadableSettingsFile> taken = takeSetAsideSettingsFiles();
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken.front().keptAs, setAside->keptAs);
    EXPECT_EQ(loggedCount(setAside->keptAs), 1) << qPrintable(allLogged());
  }
}

TEST_F(UnreadableSettingsTest, AReadableOrMissingFileIsLeftAloneAndOneWithNoSettingsIsRemoved) {
  const QString clean = dataPath() + QStringLiteral("/clean/Ravix.ini");
  ASSERT_TRUE(writeTestFile(clean, kReadable + "; a comment\n\n"));
  EXPECT_FALSE(setAsideUnreadableSettings(clean));
  EXPECT_EQ(fileBytes(clean), kReadable + "; a comment\n\n");
  EXPECT_TRUE(asideCopies(clean).isEmpty());
  EXPECT_FALSE(setAsideUnreadableSettings(dataPath() + QStringLiteral("/missing/Ravix.ini")));
  // A folder in the file's place is for QSettings' write to report, not a file to copy.
  ASSERT_TRUE(QDir().mkpath(dataPath() + QStringLiteral("/folder/Ravix.ini")));
  EXPECT_FALSE(setAsideUnreadableSettings(dataPath() + QStringLiteral("/folder/Ravix.ini")));

  // A picture saved over the settings: nothing in it is a setting, so the file goes and its
  // copy stays; the readers then start from their defaults.
  const QString picture = dataPath() + QStringLiteral("/picture/Ravix.ini");
  const QByteArray jpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00[\x01\x02", 14);
  ASSERT_TRUE(writeTestFile(picture, jpeg));
  const std::optional<UnreadableSettingsFile> setAside = setAsideUnreadableSettings(picture);
  ASSERT_TRUE(setAside.has_value());
  EXPECT_FALSE(QFile::exists(picture));
  EXPECT_EQ(fileBytes(setAside->keptAs), jpeg);
  takeSetAsideSettingsFiles();
}

TEST_F(UnreadableSettingsTest, AWriteToAFileWithUnreadableLinesIsNotReportedAsFailed) {
  const QString path = dataPath() + QStringLiteral("/written/Ravix.ini");
  ASSERT_TRUE(writeTestFile(path, kReadable + "stray\n"));
  QStringList reported;
  const QMetaObject::Connection connection =
      QObject::connect(&SettingsWriteReports::instance(), &SettingsWriteReports::writeFailed,
                       [&](const QString& fileName, const QString&) { reported << fileName; });
  {
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Toolbar/widget_size"), QStringLiteral("small"));
    EXPECT_TRUE(commitSettings(settings));
  }
  {
    QSettings unchanged(path, QSettings::IniFormat);
    EXPECT_TRUE(commitSettings(unchanged));
  }
  QObject::disconnect(connection);
  EXPECT_EQ(reported, QStringList()) << "a write that worked was reported as failed";
  EXPECT_EQ(asideCopies(path).size(), 1) << "the file was written over without a copy";
  EXPECT_TRUE(settingsFileReadsCleanly(path));
  const QSettings settings(path, QSettings::IniFormat);
  EXPECT_EQ(settings.value(QStringLiteral("Toolbar/widget_size")).toString(), "small");
  EXPECT_EQ(settings.value(QStringLiteral("Toolbar/enabled")).toString(), "false");
  takeSetAsideSettingsFiles();
}

TEST_F(UnreadableSettingsTest, TheStartSetsAsideTheOrganisationWideAndTheProfileFileBeforeReading) {
  const QString system = systemSettings().fileName();
  const QString profile = profileSettingsFile(QStringLiteral("Anna"));
  const QByteArray systemBytes = "[Profiles]\ncurrent_profile=Anna\n[Hu";
  const QByteArray profileBytes = kReadable + "a line a person typed\n";
  ASSERT_TRUE(writeTestFile(system, systemBytes));
  ASSERT_TRUE(writeTestFile(profile, profileBytes));
  takeSetAsideSettingsFiles();

  EXPECT_EQ(setSettingsPaths(), QStringLiteral("Anna"));
  const QList<UnreadableSettingsFile> taken = takeSetAsideSettingsFiles();
  ASSERT_EQ(taken.size(), 2);
  EXPECT_EQ(taken[0].file, system);
  EXPECT_EQ(fileBytes(taken[0].keptAs), systemBytes);
  EXPECT_EQ(taken[1].file, profile);
  EXPECT_EQ(fileBytes(taken[1].keptAs), profileBytes);
  EXPECT_EQ(QSettings().value(QStringLiteral("Toolbar/enabled")).toString(), "false");
  // A second pass finds both clean and sets nothing more aside.
  setSettingsPaths();
  EXPECT_TRUE(takeSetAsideSettingsFiles().isEmpty());
  EXPECT_EQ(asideCopies(profile).size(), 1);
}

}  // namespace
}  // namespace ravix
