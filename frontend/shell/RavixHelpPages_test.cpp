// The help pages as Ravix writes them at "-html", a real process in a program folder of the
// test's own: under a locale that names no language (C, POSIX) they are written in English, in
// the folder the tray's and the About box's Help open, and no box waits for an answer.
#include <gtest/gtest.h>
#include <signal.h>

#include <QFileInfo>
#include <QProcessEnvironment>

#include "RavixProcessTesting.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
using testing::OwnWorld;
using testing::ProgramFolder;
using testing::ProgramProcess;

TEST(RavixHelpPagesTest, DashHtmlUnderALocaleWithoutALanguageWritesTheEnglishPagesWithoutABox) {
  for (const char* locale : {"C", "POSIX"}) {
    SCOPED_TRACE(locale);
    OwnWorld world;
    ProgramFolder folder;
    ASSERT_TRUE(folder.make({}, {QStringLiteral("doc")})) << "the program folder was not made";
    QProcessEnvironment environment;
    for (const char* name : {"LC_ALL", "LANG", "LANGUAGE", "LC_MESSAGES"}) {
      environment.insert(QLatin1String(name), QLatin1String(locale));
    }
    ProgramProcess ravix;
    testing::startRavixAndWaitForTheHub(ravix, world, environment,
                                        {QStringLiteral("-v"), QStringLiteral("-html")},
                                        folder.program());
    if (HasFatalFailure()) return;
    for (const char* page : {"doc/en/index.html", "doc/en/settings_doc_tab_0.html"}) {
      const QFileInfo written(folder.filePath(QLatin1String(page)));
      EXPECT_TRUE(written.isFile() && written.size() > 0) << page << " was not written";
    }
    platform::X11Display display;
    EXPECT_TRUE(testing::viewableWindows(display, "Ravix").empty())
        << "a box of Ravix's waits for an answer";
    const QString log = world.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Done Generating Documentation")));
    EXPECT_FALSE(log.contains(QStringLiteral("names no help language folder")))
        << log.toStdString();
    kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
    EXPECT_EQ(ravix.waitForExit(30s), 0) << "waited 30 s for the program to end";
  }
}

}  // namespace
}  // namespace ravix
