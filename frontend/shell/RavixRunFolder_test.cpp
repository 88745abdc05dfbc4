// The front end with no run-time folder it may use, run as a real process: the person is told
// which folders were refused, what stands there and whose it is, and what to do, and the start
// ends with StartFailed; nothing is made in the folder it was started from.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "OwnIpcPrefix.h"
#include "RavixProcessTesting.h"
#include "ScopedEnvironment.h"
#include "platform/DataFolders.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/WindowProcess.h"
#include "platform/x11/X11Result.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
using testing::ProgramProcess;

TEST(RavixRunFolderTest,
     WithNoUsableRunTimeFolderThePersonIsToldWhichAndWhoseAndNothingIsMadeHere) {
  platform::testing::OwnIpcPrefix prefix("ravix-run-folder-" + std::to_string(getpid()));
  QTemporaryDir data;
  QTemporaryDir here;  // the folder the program is started from
  ASSERT_TRUE(data.isValid() && here.isValid());
  platform::testing::ScopedEnvironment environment;
  environment.set(platform::kDataDirVariable, qPrintable(data.path()));
  // The suite's own run-time folder is another user's (a FIFO when the test cannot give a folder
  // away), and a file stands where the fallback folder goes.
  const QString run = data.filePath(QStringLiteral("run"));
  QString runTold;
  if (geteuid() == 0) {
    ASSERT_EQ(::mkdir(qPrintable(run), 0700), 0);
    ASSERT_EQ(::chown(qPrintable(run), 65534, 65534), 0);
    runTold = run + QStringLiteral(" is a folder of user 65534 (mode 0700)");
  } else {
    ASSERT_EQ(::mkfifo(qPrintable(run), 0600), 0);
    runTold = run + QStringLiteral(" is a FIFO of user %1 (mode 0600)").arg(geteuid());
  }
  const QString fallback = data.filePath(QString::fromLatin1(platform::kRuntimeFallbackSubfolder));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(fallback).absolutePath()));
  {
    QFile blocker(fallback);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly) && blocker.write("not a folder") > 0);
  }

  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  ProgramProcess ravix;
  ravix.process().setProcessChannelMode(QProcess::SeparateChannels);
  ravix.process().setWorkingDirectory(here.path());
  ASSERT_TRUE(ravix.start(QStringLiteral("Ravix"), {QStringLiteral("-v")}));
  const platform::WindowId message = testing::waitForFirstWindow(display, ravix, 60s);
  ASSERT_NE(message, platform::kNoWindow)
      << "waited 60 s for the message; the program ended without a word, or nothing came";
  // Looked at while the program still runs: what it made and removes at its end counts too.
  EXPECT_TRUE(QDir(here.path())
                  .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      << "made in the folder it was started from: "
      << QDir(here.path())
             .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
             .join(' ')
             .toStdString();
  ASSERT_EQ(platform::requestWindowClose(display, message), platform::X11Result::Ok);
  EXPECT_EQ(ravix.waitForExit(30s), 5) << "waited 30 s for the program to end with StartFailed";

  const QString told = QString::fromLocal8Bit(ravix.process().readAllStandardError());
  for (const QString& part :
       {runTold, fallback + QStringLiteral(" is a file of user %1").arg(geteuid()),
        QStringLiteral("Make %1 a folder of user %2 that nobody else may enter (mode 0700)")
            .arg(fallback)
            .arg(geteuid())}) {
    EXPECT_TRUE(told.contains(part)) << "not told: " << part.toStdString() << "\ntold:\n"
                                     << told.toStdString();
  }
}

}  // namespace
}  // namespace ravix
