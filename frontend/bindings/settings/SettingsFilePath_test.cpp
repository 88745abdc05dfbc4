// Tests of the settings files' own place: what is not a settings file where one goes (a FIFO, a
// folder, a link to a device or to nothing) never holds the start or a write; it is moved aside
// whole and told, and the settings start from the defaults. A write never goes through a link:
// the file the link named stays as it was, and the person is told. The same holds for what is
// put there while the program runs.
#include "SettingsFilePath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "HostileFiles.h"
#include "PollUntil.h"
#include "SettingsCommit.h"
#include "SettingsFilesWatch.h"
#include "SettingsTestFolder.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
using platform::testing::HostileKind;

bool isRegularOrMissing(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return true;
  return S_ISREG(info.st_mode);
}

QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

class SettingsFilePathTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    SettingsTestFolder::SetUp();
    takeSettingsPathsInTheWay();
  }
};

TEST_F(SettingsFilePathTest, WhatIsNotASettingsFileIsMovedAsideAtStartAndNeverWaitedOn) {
  struct Kind {
    HostileKind kind;
    const char* what;  // as the record and the log name it
  };
  const Kind kinds[] = {
      {HostileKind::Fifo, "a FIFO"},
      {HostileKind::Folder, "a folder"},
      {HostileKind::Device, "a link to a character device"},
      {HostileKind::DanglingLink, "a link to nothing"},
  };
  struct Place {
    const char* name;
    std::function<QString()> file;
  };
  const Place places[] = {
      {"the profile's file", [] { return profileSettingsFile(currentProfileName()); }},
      {"the organisation-wide file", [] { return systemSettingsFile(); }},
      {"the profile's fallback",
       [] { return organisationFallbackFile(profileSettingsFile(currentProfileName())); }},
      {"the organisation-wide fallback",
       [] { return organisationFallbackFile(systemSettingsFile()); }},
  };
  // Put there before the start, or while the program runs: then what the program does before
  // each event that may touch its settings (clearSettingsFilesInUse) comes first.
  const struct {
    const char* name;
    std::function<void()> beforeUse;
  } whens[] = {{"at start", [] { setSettingsPaths(); }},
               {"while the program runs", [] { clearSettingsFilesInUse(); }}};
  int n = 0;
  for (const auto& when : whens) {
    for (const Place& place : places) {
      for (const Kind& kind : kinds) {
        SCOPED_TRACE(std::string(place.name) + " is " + kind.what + " " + when.name);
        const QString data = dataPath() + QStringLiteral("/case%1").arg(++n);
        setenv("MORVANE_DATA_DIR", qPrintable(data), 1);
        resetSettingsPassState();
        setSettingsPaths();
        const QString file = place.file();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        platform::testing::MakeHostilePath(kind.kind, QFile::encodeName(file).toStdString(), 0);

        bool committed = false;
        QString enabled;
        EXPECT_TRUE(platform::testing::ReturnsWithin(
            [&] {
              when.beforeUse();
              QSettings profile;
              enabled = profile.value(QStringLiteral("Toolbar/enabled"), "default").toString();
              profile.setValue(QStringLiteral("Hub/visual_indicator_size"), 50);
              committed = commitSettings(profile);
            },
            10s, "the start's settings and a write"));
        EXPECT_EQ(enabled, "default");
        EXPECT_TRUE(committed);
        EXPECT_TRUE(isRegularOrMissing(file));
        const QList<SettingsPathInTheWay> found = takeSettingsPathsInTheWay();
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].settingsFile, file);
        EXPECT_FALSE(found[0].isLock());
        EXPECT_EQ(found[0].what, kind.what);
        struct stat kept {};
        EXPECT_EQ(::lstat(QFile::encodeName(found[0].movedTo).constData(), &kept), 0)
            << "what was in the way is kept";
        EXPECT_EQ(loggedCount(found[0].movedTo), 1) << qPrintable(allLogged());
      }
    }
  }
}

// The number of the system call thread `tid` of this process waits in; -1 when it runs.
long systemCallOf(pid_t tid) {
  QFile file(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  bool isNumber = false;
  const long call =
      QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0).toLong(&isNumber);
  return isNumber ? call : -1;
}

TEST_F(SettingsFilePathTest, AThreadWaitingToOpenAFifoPutThereWhileTheProgramRunsIsLetGo) {
  const QString file = profileSettingsFile(currentProfileName());
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
  ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
  // A thread of the program opens the profile before anything found the FIFO: QSettings waits in
  // open() for a writer that never comes.
  std::atomic<pid_t> readerTid{0};
  std::atomic<bool> readerDone{false};
  std::thread reader([&] {
    readerTid = ::gettid();
    const QSettings profile(file, QSettings::IniFormat);
    profile.value(QStringLiteral("Toolbar/enabled"));
    readerDone = true;
  });
  const bool waiting = platform::testing::pollUntil(
      [&] { return readerTid != 0 && systemCallOf(readerTid) == SYS_openat; }, 10s);
  EXPECT_TRUE(waiting) << "waited 10 s for the reader to wait in open()";
  {
    // What the program keeps doing while it runs.
    const SettingsFilesWatch watch;
    EXPECT_TRUE(platform::testing::pollUntil([&] { return readerDone.load(); }, 10s))
        << "waited 10 s for the reader to be let go";
  }
  if (!readerDone) {
    // Let it go here, so the test program can end.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  reader.join();
  EXPECT_TRUE(isRegularOrMissing(file));
  const QList<SettingsPathInTheWay> found = takeSettingsPathsInTheWay();
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].what, "a FIFO");
}

TEST_F(SettingsFilePathTest, AWriteReplacesALinkAndLeavesTheFileItNamedAsItWas) {
  struct Case {
    const char* name;
    bool linkBeforeStart;  // else the link is made while the program runs, before a write
  };
  const Case cases[] = {{"a link there at start", true}, {"a link made before a write", false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString elsewhere = dataPath() + QStringLiteral("/elsewhere%1.ini").arg(++n);
    const QByteArray original = "[Toolbar]\nenabled=false\n";
    {
      QFile target(elsewhere);
      ASSERT_TRUE(target.open(QIODevice::WriteOnly));
      target.write(original);
    }
    const QString file = profileSettingsFile(QStringLiteral("Linked%1").arg(n));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    ASSERT_EQ(::symlink(qPrintable(elsewhere), qPrintable(file)), 0);
    if (c.linkBeforeStart) pointSettingsAtProfile(QStringLiteral("Linked%1").arg(n));

    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Hub/visual_indicator_size"), 50);
    EXPECT_TRUE(commitSettings(settings));

    EXPECT_EQ(contentsOf(elsewhere), original) << "the file the link named is left alone";
    EXPECT_FALSE(settingsFileIsLink(file));
    const QSettings after(file, QSettings::IniFormat);
    EXPECT_EQ(after.value(QStringLiteral("Toolbar/enabled")).toString(), "false");
    EXPECT_EQ(after.value(QStringLiteral("Hub/visual_indicator_size")).toInt(), 50);
    EXPECT_EQ(loggedCount(QStringLiteral("was a link to ") + elsewhere), 1)
        << qPrintable(allLogged());
    const QList<SettingsPathInTheWay> told = takeSettingsPathsInTheWay();
    ASSERT_EQ(told.size(), 1) << "the person is told once";
    EXPECT_EQ(told[0].settingsFile, file);
    EXPECT_EQ(told[0].copiedFrom, QFileInfo(elsewhere).canonicalFilePath());
  }
}

}  // namespace
}  // namespace ravix
