// Tests of the settings files' own place: what is not a settings file where one goes (a FIFO, a
// folder, a link to a device or to nothing) never holds the start or a write; it is moved aside
// whole and told, and the settings start from the defaults. A write never goes through a link:
// the file the link named stays as it was.
#include "SettingsFilePath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <functional>

#include "HostileFiles.h"
#include "SettingsCommit.h"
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
      {HostileKind::Device, "a link to a device"},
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
  int n = 0;
  for (const Place& place : places) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(place.name) + " is " + kind.what);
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
            setSettingsPaths();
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
  }
}

}  // namespace
}  // namespace ravix
