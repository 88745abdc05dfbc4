// Tests of the front end's data folder: a common folder that cannot be used falls back to the
// user's folder and says so, once a pass.
#include "RavixDataFolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include "SettingsPassState.h"
#include "SettingsTestFolder.h"

namespace ravix {
namespace {

using RavixDataFolderTest = SettingsTestFolder;

// A plain file named Morvane sits where the organisation folder would go, so Morvane/Ravix cannot
// be made below common and the choice has to fall back to local.
TEST_F(RavixDataFolderTest, ACommonFolderThatCannotBeMadeFallsBackToTheUsersFolderAndSaysSo) {
  const std::filesystem::path common = dataPath().toStdString() + "/common";
  const std::filesystem::path local = dataPath().toStdString() + "/local";
  std::filesystem::create_directories(common);
  QFile blocker(QString::fromStdString((common / "Morvane").string()));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder is expected";
  blocker.close();

  EXPECT_EQ(chooseRavixDataRoot(common, local), local);
  // A second choice in the same pass still returns local but logs nothing new, which the counts of
  // 1 below check.
  EXPECT_EQ(chooseRavixDataRoot(common, local), local);
  const QString wanted = QString::fromStdString((common / "Morvane" / "Ravix").generic_string());
  EXPECT_EQ(loggedCount(wanted), 1) << "said once, naming the folder: " << qPrintable(allLogged());
  EXPECT_EQ(loggedCount(QString::fromStdString((local / "Morvane" / "Ravix").generic_string())), 1)
      << "and naming where the settings go instead";

  // Once the pass state is reset, the next choice logs the fallback again, so the common folder's
  // name then appears twice in the log.
  resetSettingsPassState();
  EXPECT_EQ(chooseRavixDataRoot(common, local), local);
  EXPECT_EQ(loggedCount(wanted), 2) << "said again in the next pass";
}

// With nothing in the way, the choice keeps common, creates Morvane/Ravix below it and logs
// nothing at all.
TEST_F(RavixDataFolderTest, AUsableCommonFolderIsMadeAndKeptSilently) {
  const std::filesystem::path common = dataPath().toStdString() + "/common";
  const std::filesystem::path local = dataPath().toStdString() + "/local";
  EXPECT_EQ(chooseRavixDataRoot(common, local), common);
  EXPECT_TRUE(std::filesystem::is_directory(common / "Morvane" / "Ravix"));
  EXPECT_EQ(allLogged(), QString());
}

}  // namespace
}  // namespace ravix
