// Tests of the settings' working copies: QSettings saves land at the files' names and nowhere
// else whatever another program put there, a file changed at its name is read, and every save
// reaches its name when the working copies end.
#include "SettingsWorkingCopies.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "HostileFiles.h"
#include "ProgramSettings.h"
#include "SettingsCommit.h"
#include "SettingsInTheWay.h"
#include "SettingsTestFolder.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;

QByteArray bytesAt(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool putBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class SettingsWorkingCopiesTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    SettingsTestFolder::SetUp();
    profile_ = profileSettingsFile(currentProfileName());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(profile_).absolutePath()));
    ASSERT_TRUE(putBytes(profile_, "[HotKeys]\nsettings=Ctrl+Alt+S\n"));
    ASSERT_EQ(::chmod(qPrintable(profile_), 0640), 0);
    copies_.emplace();
    setSettingsPaths();
    takeSettingsPathsInTheWay();
  }
  void TearDown() override {
    copies_.reset();
    setSettingsPaths();
    SettingsTestFolder::TearDown();
  }

  // The value of `key` in the file at the profile's name, read as another program reads it.
  QString valueAtName(const char* key) const {
    return QSettings(profile_, QSettings::IniFormat).value(QLatin1String(key)).toString();
  }

  QString profile_;
  std::optional<SettingsWorkingCopies> copies_;
};

TEST_F(SettingsWorkingCopiesTest, ASaveLandsAtItsNameWhateverAnotherProgramPutThere) {
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  const QString target = outside.filePath(QStringLiteral("other.ini"));
  const QByteArray targetText = "[General]\nnote=another program's own file\n";
  ASSERT_TRUE(putBytes(target, targetText));
  const struct {
    const char* name;
    std::function<bool()> put;  // puts something at the profile's name; false when it failed
    const char* told;           // what the person is told was there, empty for nothing
  } cases[] = {
      {"nothing", [] { return true; }, ""},
      {"a link", [&] { return QFile::remove(profile_) && QFile::link(target, profile_); },
       "a link to a file"},
      {"a FIFO",
       [&] { return QFile::remove(profile_) && ::mkfifo(qPrintable(profile_), 0644) == 0; },
       "a FIFO"},
  };
  int help = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QSettings settings;
    settings.setValue(QStringLiteral("Toolbar/help"), ++help);
    ASSERT_TRUE(c.put());
    bool committed = false;
    ASSERT_TRUE(platform::testing::ReturnsWithinOnThisThread(
        [&] { committed = commitSettings(settings); }, 5s, "the save"));
    EXPECT_TRUE(committed);
    EXPECT_TRUE(QFileInfo(profile_).isFile() && !QFileInfo(profile_).isSymLink());
    EXPECT_EQ(valueAtName("Toolbar/help"), QString::number(help));
    EXPECT_EQ(valueAtName("HotKeys/settings"), "Ctrl+Alt+S") << "the profile lost its hot keys";
    EXPECT_EQ(bytesAt(target), targetText) << "a setting was written through the link";
    const QList<SettingsPathInTheWay> found = takeSettingsPathsInTheWay();
    if (*c.told) {
      ASSERT_EQ(found.size(), 1);
      EXPECT_EQ(found.front().what, QLatin1String(c.told));
      EXPECT_TRUE(found.front().settingsKept);
      EXPECT_TRUE(QFileInfo::exists(found.front().movedTo)) << "what was there is not kept";
    } else {
      EXPECT_TRUE(found.isEmpty());
    }
  }
}

TEST_F(SettingsWorkingCopiesTest, AFileChangedAtItsNameIsReadUnlessRavixSavedMeanwhile) {
  // Another program changes the profile: the next settings object reads the change.
  ASSERT_TRUE(putBytes(profile_, "[HotKeys]\nsettings=Ctrl+Alt+X\n"));
  syncSettingsWorkingCopies();
  EXPECT_EQ(QSettings().value(QStringLiteral("HotKeys/settings")).toString(), "Ctrl+Alt+X");

  // Ravix saves a setting, and another program changes the file before it is written out:
  // Ravix's settings are kept.
  {
    QSettings settings;
    settings.setValue(QStringLiteral("Toolbar/help"), 2);
  }
  ASSERT_TRUE(putBytes(profile_, "[HotKeys]\nsettings=Ctrl+Alt+Y\nextra=1\n"));
  syncSettingsWorkingCopies();
  EXPECT_EQ(valueAtName("Toolbar/help"), "2");
  EXPECT_EQ(valueAtName("HotKeys/settings"), "Ctrl+Alt+X");
}

TEST_F(SettingsWorkingCopiesTest, EverySaveReachesItsNameWhenTheWorkingCopiesEnd) {
  const QString working = QSettings().fileName();
  EXPECT_NE(working, profile_) << "QSettings opens the file at its name";
  EXPECT_EQ(settingsFileAtItsName(working), profile_);
  {
    QSettings settings;  // saved when it goes, without a commit
    settings.setValue(QStringLiteral("Toolbar/help"), 3);
  }
  copies_.reset();
  EXPECT_EQ(valueAtName("Toolbar/help"), "3");
  EXPECT_EQ(valueAtName("HotKeys/settings"), "Ctrl+Alt+S");
  EXPECT_FALSE(QFileInfo::exists(working)) << "the working copies' folder is left behind";
  struct stat info {};
  ASSERT_EQ(::lstat(qPrintable(profile_), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "the file lost the access bits it had";
}

TEST_F(SettingsWorkingCopiesTest, ANewSettingsFileIsReadableByOthersAsTheOrganisationsFileMustBe) {
  ASSERT_EQ(::unlink(qPrintable(profile_)), 0);
  syncSettingsWorkingCopies();
  {
    QSettings settings;
    settings.setValue(QStringLiteral("Toolbar/help"), 4);
  }
  copies_.reset();
  EXPECT_EQ(valueAtName("Toolbar/help"), "4");
  struct stat info {};
  ASSERT_EQ(::lstat(qPrintable(profile_), &info), 0);
  EXPECT_EQ(info.st_mode & 0044, 0044u)
      << "a new settings file is closed to the machine's other users";
}

}  // namespace
}  // namespace ravix
