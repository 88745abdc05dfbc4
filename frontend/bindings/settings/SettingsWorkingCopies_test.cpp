// Tests of the settings store: QSettings saves land at the files' names and nowhere else whatever
// another program put there; another program's edit is taken once it has settled, never half, and
// Ravix's changes are laid over it key by key; a working copy removed under QSettings cuts nothing
// and comes back; a change of several keys is one write; every save reaches its name while the
// watch runs and when the working copies end.
#include "SettingsWorkingCopies.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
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
#include "PollUntil.h"
#include "ProgramSettings.h"
#include "SettingsCommit.h"
#include "SettingsFilesWatch.h"
#include "SettingsInTheWay.h"
#include "SettingsTestFolder.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
using platform::testing::pollUntil;

QByteArray bytesAt(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool putBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Puts `bytes` at `path` as another program that wrote them a while ago.
bool putSettledBytes(const QString& path, const QByteArray& bytes) {
  if (!putBytes(path, bytes)) return false;
  const QDateTime written = QDateTime::currentDateTime().addSecs(-10);
  QFile file(path);
  return file.open(QIODevice::ReadWrite) &&
         file.setFileTime(written, QFileDevice::FileModificationTime);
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

TEST_F(SettingsWorkingCopiesTest, AnotherProgramsEditIsTakenAndRavixsChangesAreLaidOverItKeyByKey) {
  // Another program changes the profile: the next settings object reads the change.
  ASSERT_TRUE(putSettledBytes(profile_, "[HotKeys]\nsettings=Ctrl+Alt+X\n"));
  syncSettingsWorkingCopies();
  EXPECT_EQ(QSettings().value(QStringLiteral("HotKeys/settings")).toString(), "Ctrl+Alt+X");

  // Ravix saves two settings, and another program changes the file before they are written out:
  // its keys are kept, and Ravix's laid over them; the key both changed is logged with both values.
  {
    QSettings settings;
    settings.setValue(QStringLiteral("Toolbar/help"), 2);
    settings.setValue(QStringLiteral("HotKeys/settings"), QStringLiteral("Ctrl+Alt+R"));
  }
  ASSERT_TRUE(
      putSettledBytes(profile_, "[HotKeys]\nsettings=Ctrl+Alt+Y\nextra=1\n[Theirs]\nnote=2\n"));
  syncSettingsWorkingCopies();
  EXPECT_EQ(valueAtName("Toolbar/help"), "2");
  EXPECT_EQ(valueAtName("HotKeys/settings"), "Ctrl+Alt+R");
  EXPECT_EQ(valueAtName("HotKeys/extra"), "1");
  EXPECT_EQ(valueAtName("Theirs/note"), "2");
  EXPECT_EQ(loggedCount(QStringLiteral("HotKeys/settings in %1 was changed by another program to "
                                       "\"Ctrl+Alt+Y\" and by Ravix to \"Ctrl+Alt+R\"")
                            .arg(profile_)),
            1)
      << allLogged().toStdString();
  // QSettings reads the file as written.
  EXPECT_EQ(QSettings().value(QStringLiteral("Theirs/note")).toString(), "2");
}

TEST_F(SettingsWorkingCopiesTest, AFileStillBeingWrittenIsNeverTakenHalf) {
  {
    QSettings settings;
    settings.setValue(QStringLiteral("Toolbar/help"), 5);
  }
  const QByteArray whole = "[HotKeys]\nsettings=Ctrl+Alt+S\nextra=1\n[Theirs]\nnote=2\n";
  const struct {
    const char* name;
    QByteArray atName;
  } cases[] = {
      {"cut in a line", whole.left(20)},
      {"emptied", QByteArray()},
      {"whole, but just written (it may go on)", whole},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(putBytes(profile_, c.atName));
    syncSettingsWorkingCopies();
    EXPECT_EQ(bytesAt(profile_), c.atName) << "the file was written over while it was written";
  }
  // Once it has settled, the file is taken, with Ravix's change laid over it.
  ASSERT_TRUE(putSettledBytes(profile_, whole));
  syncSettingsWorkingCopies();
  EXPECT_EQ(valueAtName("Toolbar/help"), "5") << "the change waited for was lost";
  EXPECT_EQ(valueAtName("Theirs/note"), "2");
}

TEST_F(SettingsWorkingCopiesTest, AFileRavixWroteWholeIsReadAtOnce) {
  // As the INI editor saves the person's text: the next settings object reads it, no settling.
  ASSERT_TRUE(putBytes(profile_, "[HotKeys]\nsettings=Ctrl+Alt+E\n"));
  EXPECT_TRUE(takeSettingsFileWrittenByRavix(profile_));
  EXPECT_EQ(QSettings().value(QStringLiteral("HotKeys/settings")).toString(), "Ctrl+Alt+E");
}

TEST_F(SettingsWorkingCopiesTest, AWorkingCopyRemovedUnderQSettingsNeverCutsTheFile) {
  ASSERT_TRUE(
      putSettledBytes(profile_, "[HotKeys]\nsettings=Ctrl+Alt+S\n[Calibration]\npoints=9\n"));
  syncSettingsWorkingCopies();
  const QString working = QSettings().fileName();
  const struct {
    const char* name;
    QString removed;
  } cases[] = {{"the working copy", working},
               {"the working copies' folder", QFileInfo(working).absolutePath()}};
  int help = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QFileInfo(c.removed).isDir() ? QDir(c.removed).removeRecursively()
                                             : QFile::remove(c.removed));
    {
      QSettings settings;  // reads what it finds: nothing
      settings.setValue(QStringLiteral("Toolbar/help"), ++help);
      ASSERT_TRUE(commitSettings(settings));
    }
    EXPECT_EQ(valueAtName("Toolbar/help"), QString::number(help));
    EXPECT_EQ(valueAtName("HotKeys/settings"), "Ctrl+Alt+S") << "the profile lost its hot keys";
    EXPECT_EQ(valueAtName("Calibration/points"), "9");
    // QSettings has every setting back.
    EXPECT_EQ(QSettings().value(QStringLiteral("Calibration/points")).toString(), "9");
  }
}

TEST_F(SettingsWorkingCopiesTest, AChangeOfSeveralKeysIsOneWriteOfTheFile) {
  const auto inode = [&] {
    struct stat info {};
    return ::lstat(qPrintable(profile_), &info) == 0 ? info.st_ino : ino_t{0};
  };
  const auto before = inode();
  {
    const SettingsChange change;
    for (const char* key : {"Blink/enable_blink_click", "Eye_Dwell/enable_eye_dwell_click"}) {
      QSettings settings;
      settings.setValue(QLatin1String(key), true);
      ASSERT_TRUE(commitSettings(settings));
      EXPECT_EQ(inode(), before) << "written before the change ended";
    }
  }
  EXPECT_NE(inode(), before) << "not written when the change ended";
  EXPECT_EQ(valueAtName("Blink/enable_blink_click"), "true");
  EXPECT_EQ(valueAtName("Eye_Dwell/enable_eye_dwell_click"), "true");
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

TEST_F(SettingsWorkingCopiesTest, WhileTheWatchRunsASaveReachesItsNameAndALostCopyComesBack) {
  const SettingsFilesWatch watch;
  {
    QSettings settings;  // saved when it goes; nobody commits it or calls a sync
    settings.setValue(QStringLiteral("Toolbar/help"), 6);
  }
  EXPECT_TRUE(pollUntil([&] { return valueAtName("Toolbar/help") == "6"; }, 5s))
      << "waited 5 s for the watch to write the save to the file at its name";

  // A cleaner removes the working copy: QSettings has the settings back at once.
  ASSERT_TRUE(QFile::remove(QSettings().fileName()));
  EXPECT_TRUE(pollUntil(
      [] { return QSettings().value(QStringLiteral("HotKeys/settings")) == "Ctrl+Alt+S"; }, 5s))
      << "waited 5 s for the watch to give the working copy back";
  EXPECT_EQ(valueAtName("HotKeys/settings"), "Ctrl+Alt+S");
  EXPECT_EQ(valueAtName("Toolbar/help"), "6");
}

}  // namespace
}  // namespace ravix
