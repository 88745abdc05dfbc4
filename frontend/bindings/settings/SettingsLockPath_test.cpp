// Tests of the settings files' lock path: something that is not a lock file where QSettings puts
// its lock file (a folder, a FIFO, a link) never makes a settings write wait without end; it is
// moved aside whole, the settings are saved and the person can be told; a lock file is left alone.
#include "SettingsLockPath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

#include "SettingsCommit.h"
#include "SettingsTestFolder.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;

// Runs `work` on a thread of its own and waits for it up to `limit`. A write that waits without
// end cannot be stopped: the test then fails saying so and the test program ends at once.
void finishWithin(const char* what, std::chrono::seconds limit, std::function<void()> work) {
  std::packaged_task<void()> task(std::move(work));
  std::future<void> done = task.get_future();
  std::thread(std::move(task)).detach();
  if (done.wait_for(limit) == std::future_status::ready) return;
  ADD_FAILURE() << "waited " << limit.count() << " s for " << what << " to finish";
  std::_Exit(1);
}

// The entries beside `file` whose names start with its name and `suffix`.
QStringList entriesBeside(const QString& file, const QString& suffix) {
  const QFileInfo info(file);
  return QDir(info.absolutePath())
      .entryList({info.fileName() + suffix + QLatin1Char('*')},
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class SettingsLockPathTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    SettingsTestFolder::SetUp();
    takeSettingsPathsInTheWay();
  }
};

TEST_F(SettingsLockPathTest, WhatIsInTheWayOfTheLockIsMovedAsideWholeAndTheSettingsAreSaved) {
  struct Case {
    const char* name;
    std::function<bool(const QString& lock)> make;
  };
  const Case cases[] = {
      {"a folder with a file in it",
       [](const QString& lock) {
         QFile inside(lock + QStringLiteral("/note.txt"));
         return QDir().mkpath(lock) && inside.open(QIODevice::WriteOnly) &&
                inside.write("kept") == 4;
       }},
      {"a FIFO", [](const QString& lock) { return ::mkfifo(qPrintable(lock), 0600) == 0; }},
      {"a link to nothing",
       [](const QString& lock) { return ::symlink("/nonexistent/lock", qPrintable(lock)) == 0; }},
      {"a link to a folder",
       [this](const QString& lock) {
         return QDir().mkpath(dataPath() + QStringLiteral("/elsewhere")) &&
                ::symlink(qPrintable(dataPath() + QStringLiteral("/elsewhere")),
                          qPrintable(lock)) == 0;
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dataPath() + QStringLiteral("/case%1/Morvane/Ravix.ini").arg(++n);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    {
      QSettings before(file, QSettings::IniFormat);
      before.setValue(QStringLiteral("Toolbar/enabled"), false);
      ASSERT_TRUE(commitSettings(before));
    }
    ASSERT_TRUE(c.make(settingsLockPath(file)));
    ASSERT_TRUE(settingsLockBlocked(file));

    bool committed = false;
    finishWithin("the settings write", 20s, [&] {
      QSettings settings(file, QSettings::IniFormat);
      settings.setValue(QStringLiteral("Hub/visual_indicator_size"), 50);
      committed = commitSettings(settings);
    });
    EXPECT_TRUE(committed);
    const QSettings after(file, QSettings::IniFormat);
    EXPECT_EQ(after.value(QStringLiteral("Toolbar/enabled")).toString(), "false");
    EXPECT_EQ(after.value(QStringLiteral("Hub/visual_indicator_size")).toInt(), 50);

    const QList<SettingsPathInTheWay> found = takeSettingsPathsInTheWay();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].settingsFile, file);
    EXPECT_FALSE(found[0].movedTo.isEmpty());
    EXPECT_EQ(entriesBeside(file, QStringLiteral(".lock.in-the-way-")),
              QStringList{QFileInfo(found[0].movedTo).fileName()});
    struct stat kept {};
    EXPECT_EQ(::lstat(qPrintable(found[0].movedTo), &kept), 0) << "what was in the way is kept";
    EXPECT_EQ(loggedCount(found[0].movedTo), 1) << qPrintable(allLogged());
  }
  EXPECT_TRUE(QFile::exists(dataPath() + QStringLiteral("/elsewhere")));
  const QList<SettingsPathInTheWay> none = takeSettingsPathsInTheWay();
  EXPECT_TRUE(none.isEmpty());
}

TEST_F(SettingsLockPathTest, ALockFileIsLeftToQSettings) {
  const QString file = dataPath() + QStringLiteral("/Morvane/Ravix.ini");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
  QFile lock(settingsLockPath(file));
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.close();
  EXPECT_FALSE(settingsLockBlocked(file));
  EXPECT_EQ(clearSettingsLockPath(file), std::nullopt);
  EXPECT_TRUE(QFile::exists(settingsLockPath(file)));
}

TEST_F(SettingsLockPathTest,
       AFolderInTheWayOfTheProfilesLockAtStartIsMovedBeforeAnythingIsWritten) {
  const QString profileFile = profileSettingsFile(currentProfileName());
  const QString systemFile = systemSettings().fileName();
  ASSERT_TRUE(QDir().mkpath(settingsLockPath(profileFile)));
  ASSERT_TRUE(QDir().mkpath(settingsLockPath(systemFile)));
  finishWithin("the start's settings and a write to the profile", 20s, [] {
    setSettingsPaths();
    QSettings profile;
    profile.setValue(QStringLiteral("Toolbar/enabled"), false);
    commitSettings(profile);
  });
  EXPECT_FALSE(settingsLockBlocked(profileFile));
  EXPECT_FALSE(settingsLockBlocked(systemFile));
  const QList<SettingsPathInTheWay> found = takeSettingsPathsInTheWay();
  ASSERT_EQ(found.size(), 2);
  EXPECT_EQ(found[0].settingsFile, systemFile);
  EXPECT_EQ(found[1].settingsFile, profileFile);
  EXPECT_EQ(QSettings(profileFile, QSettings::IniFormat).value("Toolbar/enabled").toString(),
            "false");
}

}  // namespace
}  // namespace ravix
