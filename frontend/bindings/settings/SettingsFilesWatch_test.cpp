// Tests of the settings folders' watch: it covers the names in use once it runs, sees what
// another program puts at one of them and moves it aside, and stops covering the moment the names
// change with the profile, until it covers the new ones (also in folders made after it started).
// While it does not cover them, each event checks them itself.
#include "SettingsFilesWatch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <functional>

#include "HostileFiles.h"
#include "PollUntil.h"
#include "ProgramSettings.h"
#include "SettingsFilePath.h"
#include "SettingsInTheWay.h"
#include "SettingsLockPath.h"
#include "SettingsTestFolder.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
using platform::testing::HostileKind;
using platform::testing::pollUntil;

// True when nothing is at `path` (lstat fails) or a regular file is there. Because lstat does not
// follow links, a link, a FIFO or a folder at the path all count as still in the way.
bool nothingInTheWayAt(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return true;
  return S_ISREG(info.st_mode);
}

// Each test starts with an empty in-the-way list, so the records a test takes are only those its
// own FIFOs caused.
class SettingsFilesWatchTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    SettingsTestFolder::SetUp();
    // Takes and drops whatever is already listed. Without this, the count of one record per place
    // below could include older findings.
    takeSettingsPathsInTheWay();
  }
};

TEST_F(SettingsFilesWatchTest, WhatIsPutAtANameInUseIsMovedAsideAndTheWatchCoversItAgain) {
  struct Place {
    const char* name;
    std::function<QString()> file;
  };
  // Each place is a function, so the path is worked out when it is used, under whatever profile is
  // current then.
  const Place places[] = {
      {"the profile's file", [] { return profileSettingsFile(currentProfileName()); }},
      {"the profile's lock",
       [] { return settingsLockPath(profileSettingsFile(currentProfileName())); }},
      {"the organisation-wide file", [] { return systemSettingsFile(); }},
      {"the profile's fallback",
       [] { return organisationFallbackFile(profileSettingsFile(currentProfileName())); }},
  };
  // The flag must be clear before any watch thread exists, so that the later true really comes
  // from this watch.
  EXPECT_FALSE(settingsPathsWatched()) << "covered before any watch ran";
  const SettingsFilesWatch watch;
  // The thread sets the flag only after its inotify watch is in place and the names have been
  // checked once.
  ASSERT_TRUE(pollUntil([] { return settingsPathsWatched(); }, 10s))
      << "waited 10 s for the watch to cover the names in use";
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    const QString file = place.file();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    // Puts a FIFO at the name in use, as another program might. The folder was made just before,
    // because the path may not exist yet in the test folder.
    platform::testing::MakeHostilePath(HostileKind::Fifo, QFile::encodeName(file).toStdString(), 0);
    // Both must hold: the FIFO is moved aside, and the watch is rebuilt. The event that woke the
    // thread cleared the flag until the new watch was in place.
    EXPECT_TRUE(pollUntil([&] { return nothingInTheWayAt(file) && settingsPathsWatched(); }, 10s))
        << "waited 10 s for the FIFO to be moved aside and the watch to cover the names again";
    // The list was emptied at the last place, so exactly one record, for this FIFO, is expected.
    const QList<SettingsPathInTheWay> found = takeSettingsPathsInTheWay();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].what, "a FIFO");
  }
}

TEST_F(SettingsFilesWatchTest, AnotherProfileIsUncoveredUntilTheWatchCoversItsNames) {
  const SettingsFilesWatch watch;
  ASSERT_TRUE(pollUntil([] { return settingsPathsWatched(); }, 10s))
      << "waited 10 s for the watch to cover the names in use";
  // The flag is read right after the switch, with no waiting. The switch itself must clear it,
  // before the watch thread notices the new paths.
  pointSettingsAtProfile(QStringLiteral("Second"));
  EXPECT_FALSE(settingsPathsWatched()) << "the first profile's watch taken for the second's";
  ASSERT_TRUE(pollUntil([] { return settingsPathsWatched(); }, 10s))
      << "waited 10 s for the watch to cover the second profile's names";
  const QString file = profileSettingsFile(QStringLiteral("Second"));
  // The second profile's folder may only come into being here, after the watch started. The watch
  // still sees it, because a missing folder's nearest existing parent is watched.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
  platform::testing::MakeHostilePath(HostileKind::Fifo, QFile::encodeName(file).toStdString(), 0);
  EXPECT_TRUE(pollUntil([&] { return nothingInTheWayAt(file); }, 10s))
      << "waited 10 s for the FIFO at the second profile's file to be moved aside";
}

// Leaving the scope destroys the watch. Its destructor joins the thread and then clears the flag,
// so it reads false at once.
TEST_F(SettingsFilesWatchTest, NamesAreUncoveredOnceTheWatchEnds) {
  {
    const SettingsFilesWatch watch;
    ASSERT_TRUE(pollUntil([] { return settingsPathsWatched(); }, 10s))
        << "waited 10 s for the watch to cover the names in use";
  }
  EXPECT_FALSE(settingsPathsWatched());
}

}  // namespace
}  // namespace ravix
