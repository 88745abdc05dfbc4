// Ravix started as a real process under Xvfb on what a person, an old installation or a slip left
// behind still starts, can be ended and keeps the person's settings: a start delay that is not a
// sane number of seconds, folders where an older Ravix took a settings file's lock, and a file
// where the data folder should be. Each start has its own data folder and shared-object prefix.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "RavixExitCodes.h"
#include "RavixProcessTesting.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
using testing::OwnWorld;
using testing::ProgramProcess;

// Ends Ravix as a desktop does at logout and waits for it; its exit code, -1 when it did not end.
int endBySigterm(ProgramProcess& ravix) {
  kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
  return ravix.waitForExit(30s);
}

TEST(RavixBadSetupTest, AStartDelayThatIsNoSaneNumberOfSecondsIsNotTakenAndRavixStarts) {
  // Among them seconds whose milliseconds overflow an int, and a number beyond every int.
  for (const char* delay : {"99999999999", "2147484", "-5", "soon"}) {
    SCOPED_TRACE(delay);
    OwnWorld world;
    ProgramProcess ravix;
    testing::startRavixAndWaitForTheHub(
        ravix, world, {}, {QStringLiteral("-v"), QStringLiteral("-delay"), QString::fromUtf8(delay)});
    if (HasFatalFailure()) return;
    const QString log = world.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Invalid modifier on -delay: \"%1\" is not taken")
                                 .arg(QString::fromUtf8(delay))))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Starting blocking loop")));
    EXPECT_EQ(endBySigterm(ravix), 0) << "waited 30 s for Ravix to end";
  }
}

TEST(RavixBadSetupTest, FoldersWhereSettingsLocksWentNeitherHangRavixNorCostTheSettings) {
  OwnWorld world;
  {
    QSettings profile(world.profileSettingsFile(), QSettings::IniFormat);
    profile.setValue(QStringLiteral("Toolbar/color"), QStringLiteral("#123456"));
  }
  const QStringList settingsFiles = {world.systemSettingsFile(), world.profileSettingsFile()};
  for (const QString& file : settingsFiles) {
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral(".lock/inside")));
  }
  ProgramProcess ravix;
  testing::startRavixAndWaitForTheHub(ravix, world);
  if (HasFatalFailure()) return;
  EXPECT_EQ(endBySigterm(ravix), 0) << "waited 30 s for Ravix to end";

  EXPECT_EQ(QSettings(world.profileSettingsFile(), QSettings::IniFormat)
                .value(QStringLiteral("Toolbar/color"))
                .toString(),
            "#123456");
  for (const QString& file : settingsFiles) {
    // Ravix takes no lock file: what stands where one went is left as it stands.
    EXPECT_TRUE(QFileInfo(file + QStringLiteral(".lock/inside")).isDir()) << file.toStdString();
  }
  // The settings were saved again: the Hub wrote its own keys, and the exit what it keeps.
  EXPECT_TRUE(QSettings(world.profileSettingsFile(), QSettings::IniFormat)
                  .contains(QStringLiteral("Hub/visual_indicator_size")));
}

TEST(RavixBadSetupTest, AFileInPlaceOfTheDataFolderIsToldWithoutABoxAndSigtermEndsRavix) {
  OwnWorld world;
  {
    QFile blocker(world.filePath(QStringLiteral("Morvane")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder\n");
  }
  ProgramProcess ravix;
  testing::startRavixAndWaitForTheHub(ravix, world);
  if (HasFatalFailure()) return;
  // Told as warnings of the tray: where there is none, in the log and on the banner.
  const QString shown = world.logText();
  for (const char* told : {"Tray message Ravix : Ravix is unable to save calibration",
                           "Tray message Ravix : Ravix could not save its settings to"}) {
    EXPECT_TRUE(shown.contains(QString::fromUtf8(told))) << told << "\n" << shown.toStdString();
  }

  // Whatever the exit could save, it ends at once.
  const int code = endBySigterm(ravix);
  EXPECT_TRUE(code == 0 || code == static_cast<int>(RavixExitCode::ExitIncomplete))
      << "waited 30 s for Ravix to end; it ended with " << code;
  EXPECT_TRUE(world.logText().contains(QStringLiteral("Exit progress: \"10\"")));
  QFile blocker(world.filePath(QStringLiteral("Morvane")));
  ASSERT_TRUE(blocker.open(QIODevice::ReadOnly));
  EXPECT_EQ(blocker.readAll(), "not a folder\n") << "the file in the way is left as it was";
}

}  // namespace
}  // namespace ravix
