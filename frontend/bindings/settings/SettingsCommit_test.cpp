// Tests of committing settings: a write that fails is reported, never lost silently, and a link
// at a settings file's name is never written through.
#include "SettingsCommit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "SettingsStore.h"
#include "SettingsTestFolder.h"
#include "TestFiles.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
using SettingsCommitTest = SettingsTestFolder;

TEST_F(SettingsCommitTest, AWriteThatFailsIsReportedWithItsFile) {
  // A file where the settings file's folder is expected: the write cannot succeed, even as root.
  QFile blocker(dataPath() + QStringLiteral("/Anna"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString path = dataPath() + QStringLiteral("/Anna/Morvane/Ravix.ini");
  takeFailedSettingsWrites();  // what earlier tests of this process left

  Settings settings(path);
  settings.setValue(QStringLiteral("Toolbar/enabled"), false);
  EXPECT_TRUE(commitSettings(settings)) << "the change is kept to be written";
  EXPECT_FALSE(SettingsStore::instance().flush(2s));

  const QList<FailedSettingsWrite> failed = takeFailedSettingsWrites();
  ASSERT_EQ(failed.size(), 1);
  EXPECT_EQ(failed.front().fileName, path);
  EXPECT_EQ(loggedCount(QStringLiteral("could not be saved to ") + path), 1)
      << qPrintable(allLogged());
  EXPECT_EQ(Settings(path).value(QStringLiteral("Toolbar/enabled")).toBool(), false);
}

TEST_F(SettingsCommitTest, AWriteThatWorksIsOnDiskOnceTheStoreHasWritten) {
  const QString path = dataPath() + QStringLiteral("/Anna/Morvane/Ravix.ini");
  Settings settings(path);
  settings.setValue(QStringLiteral("Toolbar/enabled"), false);
  EXPECT_TRUE(commitSettings(settings));
  ASSERT_TRUE(SettingsStore::instance().flush());
  EXPECT_TRUE(testFileBytes(path).contains("enabled=false"));
  EXPECT_EQ(allLogged(), QString());
}

// A link at the settings file's name is not the person's file: it is moved aside, what it names
// is neither read nor written, and the settings are written at the name.
TEST_F(SettingsCommitTest, ALinkAtTheNameIsMovedAsideAndNeverWrittenThrough) {
  const struct {
    const char* name;
    QByteArray linked;  // what the link names
  } cases[] = {
      {"settings", "[Toolbar]\nenabled=false\n"},
      {"notes", "a person's own notes, not settings\n"},
  };
  takeFailedSettingsWrites();  // what earlier tests of this process left
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString elsewhere = dataPath() + QStringLiteral("/elsewhere%1.txt").arg(++n);
    ASSERT_TRUE(writeTestFile(elsewhere, c.linked));
    const QString path = dataPath() + QStringLiteral("/Anna%1/Morvane/Ravix.ini").arg(n);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_EQ(::symlink(qPrintable(elsewhere), qPrintable(path)), 0);

    Settings settings(path);
    EXPECT_FALSE(settings.contains(QStringLiteral("Toolbar/enabled"))) << "read through a link";
    settings.setValue(QStringLiteral("Hub/visual_indicator_size"), 50);
    EXPECT_TRUE(commitSettings(settings));
    ASSERT_TRUE(SettingsStore::instance().flush());

    EXPECT_TRUE(takeFailedSettingsWrites().isEmpty());
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_TRUE(testFileBytes(path).contains("visual_indicator_size=50"));
    EXPECT_EQ(testFileBytes(elsewhere), c.linked) << "the file the link named is left alone";
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath())
                  .entryList({QStringLiteral("Ravix.ini.in-the-way-*")}, QDir::AllEntries | QDir::System)
                  .size(),
              1);
  }
}

}  // namespace
}  // namespace ravix
