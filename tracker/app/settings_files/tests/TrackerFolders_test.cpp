// The tracker's data folder: the machine-wide folder when it exists and is writable, else the
// user's own, created on demand.
#include "TrackerFolders.h"

#include <gtest/gtest.h>

#include "HostileFiles.h"
#include "TempDataFolder.h"

namespace vistrel {
namespace {

using test::TempDataFolder;
using test::WriteFileBytes;

// With neither folder present, the user's folder is chosen and created, while the common one is
// only named. The calibration folder is a path below the chosen folder that the choice does not
// create.
TEST(TrackerFoldersTest, TheCommonFolderCountsOnlyWhenItExistsAndTakesFiles) {
  TempDataFolder folder;
  const auto common = folder / "common";
  const auto local = folder / "local";
  const auto commonVistrel = common / "Morvane" / "Vistrel";
  const auto localVistrel = local / "Morvane" / "Vistrel";

  TrackerFolders chosen = ChooseTrackerFolders(common, local);
  EXPECT_EQ(chosen.dataFolder, localVistrel);
  EXPECT_EQ(chosen.commonDataFolder, commonVistrel);
  EXPECT_EQ(chosen.calibrationFolder, localVistrel / "Calibration Data");
  EXPECT_TRUE(std::filesystem::is_directory(localVistrel));
  EXPECT_FALSE(std::filesystem::exists(common));
  EXPECT_FALSE(std::filesystem::exists(chosen.calibrationFolder));

  // Once the common Vistrel folder exists and takes files, it wins, and the writability probe
  // "~temp.txt" leaves nothing behind.
  std::filesystem::create_directories(commonVistrel);
  chosen = ChooseTrackerFolders(common, local);
  EXPECT_EQ(chosen.dataFolder, commonVistrel);
  EXPECT_FALSE(std::filesystem::exists(commonVistrel / "~temp.txt"));

  // A file where the common folder should be: not usable, the user's folder serves.
  std::filesystem::remove_all(common);
  // Only the parent is made here, so that the Vistrel name itself can be a regular file on the
  // next step.
  std::filesystem::create_directories(common / "Morvane");
  WriteFileBytes(commonVistrel, "not a folder");
  EXPECT_EQ(ChooseTrackerFolders(common, local).dataFolder, localVistrel);
}

// Opening a FIFO for writing can block until a reader appears, so the choice runs under a 5-second
// limit. It must fall back to the user's folder and leave the FIFO in place.
TEST(TrackerFoldersTest, AFifoAtTheProbesNameMakesTheCommonFolderUnusableWithoutWaiting) {
  TempDataFolder folder;
  const auto common = folder / "common";
  const auto local = folder / "local";
  const auto commonVistrel = common / "Morvane" / "Vistrel";
  std::filesystem::create_directories(commonVistrel);
  platform::testing::MakeHostilePath(platform::testing::HostileKind::Fifo,
                                     commonVistrel / "~temp.txt", 0);
  TrackerFolders chosen;
  ASSERT_TRUE(platform::testing::ReturnsWithin(
      [&] { chosen = ChooseTrackerFolders(common, local); }, std::chrono::seconds(5),
      "choosing the data folder with a FIFO at the probe's name"));
  EXPECT_EQ(chosen.dataFolder, local / "Morvane" / "Vistrel");
  EXPECT_TRUE(std::filesystem::is_fifo(commonVistrel / "~temp.txt")) << "left alone";
}

// With no arguments, the folders are placed under the temporary folder's path, and the data folder
// is created there.
TEST(TrackerFoldersTest, TestsKeepTheirFoldersBelowTheirOwnDataDirectory) {
  TempDataFolder folder;  // sets MORVANE_DATA_DIR
  const TrackerFolders chosen = ChooseTrackerFolders();
  EXPECT_EQ(chosen.dataFolder, folder.path() / "Morvane" / "Vistrel");
  EXPECT_TRUE(std::filesystem::is_directory(chosen.dataFolder));
}

}  // namespace
}  // namespace vistrel
