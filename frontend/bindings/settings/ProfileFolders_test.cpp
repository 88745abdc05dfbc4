// The profile folders as files: the next default name, refused names, and the removal of a
// profile's folder with nested folders, hidden files and links that lead out of it.
#include "ProfileFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "ProgramSettings.h"
#include "SettingsCommit.h"
#include "SettingsTestFolder.h"

namespace ravix {
namespace {

TEST(NextFreeProfileName, TakesTheFirstFreeNumberedName) {
  const struct {
    QStringList existing;
    QString expected;
  } cases[] = {
      {{}, "Profile"},
      {{"Profile"}, "Profile 2"},
      {{"Profile", "Profile 2"}, "Profile 3"},
      {{"Profile", "Profile 3"}, "Profile 2"},
      {{"Profile 3", "Profile 2", "Profile"}, "Profile 4"},
      {{"Profile 2"}, "Profile"},
      {{"profile", "Profile2", "Profile 02"}, "Profile"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nextFreeProfileName(c.existing, "Profile"), c.expected)
        << qPrintable(c.existing.join(", "));
  }
}

class ProfileFolderTest : public SettingsTestFolder {};

TEST_F(ProfileFolderTest, ANameThatIsNotOneFolderInsideTheProfilesFolderNamesNoFolder) {
  for (const char* name : {"", ".", "..", "../Escape", "Anna/..", "/etc", "a/b", "a\\b"}) {
    EXPECT_FALSE(profileFolderFor(QString::fromUtf8(name)).has_value()) << name;
  }
  EXPECT_EQ(profileFolderFor("Anna 2.v1"), profilesFolder() + "/Anna 2.v1");
}

// Another user who may write the shared profiles folder puts a link at a profile's folder, or at
// the folder inside it, leading to a folder of their choosing that holds a settings file: the
// profile's settings are neither read from it nor written into it. The profile is kept in a
// folder of the user's own, and the log names the link and whose it is.
TEST_F(ProfileFolderTest, ALinkOfAnotherUserOnTheWayToTheProfileIsNeverFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a link of another user";
  const QString outside = dataPath() + "/outside";
  const QByteArray outsideText = "[Toolbar]\nenabled=outside\n";
  struct Case {
    const char* what;
    QString name;
    QString link;    // what another user puts in the profiles folder
    QString target;  // where it leads
  };
  const QString profiles = profilesFolder();
  const Case cases[] = {
      {"a link at the profile's folder", "Demo", profiles + "/Demo", outside},
      {"a link inside the profile's folder", "Anna", profiles + "/Anna/Morvane",
       outside + "/Morvane"},
  };
  ASSERT_TRUE(QDir().mkpath(outside + "/Morvane"));
  ASSERT_TRUE(QDir().mkpath(profiles));
  ASSERT_EQ(::chmod(qPrintable(profiles), 01777), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      QFile file(outside + "/Morvane/Ravix.ini");
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(outsideText);
    }
    const QString parent = QFileInfo(c.link).absolutePath();
    if (parent != profiles) {
      ASSERT_TRUE(QDir().mkpath(parent));
      ASSERT_EQ(::chown(qPrintable(parent), 65534, 65534), 0);
    }
    ASSERT_EQ(::symlink(qPrintable(c.target), qPrintable(c.link)), 0);
    ASSERT_EQ(::lchown(qPrintable(c.link), 65534, 65534), 0);

    pointSettingsAtProfile(c.name);
    Settings profile;
    EXPECT_EQ(profile.value("Toolbar/enabled", "default").toString(), "default")
        << "the settings were read through the link";
    profile.setValue("Toolbar/enabled", "mine");
    EXPECT_TRUE(commitSettings(profile));

    QFile kept(outside + "/Morvane/Ravix.ini");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), outsideText) << "the settings were written through the link";
    EXPECT_EQ(QDir(outside + "/Morvane").entryList(QDir::Files | QDir::Hidden).size(), 1)
        << qPrintable(QDir(outside + "/Morvane").entryList(QDir::Files | QDir::Hidden).join(" "));
    EXPECT_TRUE(profileSettingsFile(c.name).startsWith(ownProfileFolder(c.name) + "/"))
        << qPrintable(profileSettingsFile(c.name));
    EXPECT_EQ(Settings(profileSettingsFile(c.name))
                  .value("Toolbar/enabled")
                  .toString(),
              "mine");
    EXPECT_EQ(loggedCount(QStringLiteral("The profile folder %1/%2 is not used: %3 is a link of "
                                         "user 65534")
                              .arg(profiles, c.name, c.link)),
              1)
        << qPrintable(allLogged());
  }
}

// Writes `text` into a new file `path`.
void writeFile(const QString& path, const QByteArray& text = "x") {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
  file.write(text);
}

class FolderRemovalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    profile_ = root_.filePath("profiles/Anna");
    outside_ = root_.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(profile_ + "/calibration/older"));
    ASSERT_TRUE(QDir().mkpath(outside_ + "/kept"));
    writeFile(outside_ + "/kept/file.txt", "keep me");
    writeFile(outside_ + "/single.txt", "keep me too");
  }

  QTemporaryDir root_;
  QString profile_;
  QString outside_;
};

TEST_F(FolderRemovalTest, RemovesNestedEntriesAndLinksButNeverWhatTheLinksLeadTo) {
  writeFile(profile_ + "/Ravix.ini");
  writeFile(profile_ + "/.hidden");
  writeFile(profile_ + "/calibration/older/calibration.dat");
  ASSERT_TRUE(QFile::link(outside_ + "/kept", profile_ + "/to-folder"));
  ASSERT_TRUE(QFile::link(outside_ + "/kept", profile_ + "/calibration/older/to-folder"));
  ASSERT_TRUE(QFile::link(outside_ + "/single.txt", profile_ + "/to-file"));
  ASSERT_TRUE(QFile::link(outside_ + "/gone", profile_ + "/dangling"));

  const FolderRemoval result = removeFolderTree(profile_);
  EXPECT_TRUE(result.removed) << qPrintable(result.failedPath + ": " + result.reason);
  EXPECT_FALSE(QFileInfo(profile_).exists() || QFileInfo(profile_).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(root_.filePath("profiles"))) << "the profiles folder stays";
  QFile kept(outside_ + "/kept/file.txt");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "the linked folder's content was removed";
  EXPECT_EQ(kept.readAll(), "keep me");
  EXPECT_TRUE(QFileInfo::exists(outside_ + "/single.txt")) << "the linked file was removed";
}

TEST_F(FolderRemovalTest, AProfileThatIsALinkLosesTheLinkOnly) {
  const QString linked = root_.filePath("profiles/Linked");
  ASSERT_TRUE(QFile::link(outside_, linked));
  const FolderRemoval result = removeFolderTree(linked);
  EXPECT_TRUE(result.removed) << qPrintable(result.reason);
  EXPECT_FALSE(QFileInfo(linked).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(outside_ + "/kept/file.txt"));
  EXPECT_TRUE(QFileInfo::exists(outside_ + "/single.txt"));
}

TEST_F(FolderRemovalTest, AMissingFolderOrAFileHasNoFolderToRemove) {
  EXPECT_TRUE(removeFolderTree(root_.filePath("profiles/Missing")).removed);
  EXPECT_TRUE(removeFolderTree(root_.filePath("no/such/place/Missing")).removed);
  const QString file = root_.filePath("profiles/File");
  writeFile(file);
  EXPECT_TRUE(removeFolderTree(file).removed);
  EXPECT_TRUE(QFileInfo::exists(file)) << "a file is no profile folder";
}

// An entry that cannot be removed: the removal runs as an unprivileged user on folders root made
// (a root process may remove anything, so no change of permissions would make it fail).
TEST_F(FolderRemovalTest, AnEntryThatCannotBeRemovedEndsTheRemovalAndIsNamed) {
  if (geteuid() != 0) GTEST_SKIP() << "runs the removal as another user, which needs root";
  writeFile(profile_ + "/Ravix.ini");
  writeFile(profile_ + "/calibration/older/calibration.dat");
  // Readable and searchable for everyone, writable by root only (the test folder is private).
  ASSERT_TRUE(QFile::setPermissions(
      root_.path(), QFile::permissions(root_.path()) | QFile::ReadOther | QFile::ExeOther));
  QProcess child;
  child.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                          QStringLiteral(BIN_DIR "/ravix-remove-folder-tree"), profile_});
  ASSERT_TRUE(child.waitForFinished(30'000)) << "the removal as another user never ended";
  const QString said = QString::fromLocal8Bit(child.readAllStandardOutput());
  EXPECT_EQ(child.exitCode(), 1) << qPrintable(said + child.readAllStandardError());
  EXPECT_TRUE(said.startsWith("failed\t" + profile_ + "/calibration/older/calibration.dat\t"))
      << "the first entry it cannot remove (folders come first) is named: " << qPrintable(said);
  EXPECT_TRUE(QFileInfo::exists(profile_ + "/Ravix.ini")) << "the removal went on after a failure";
}

}  // namespace
}  // namespace ravix
