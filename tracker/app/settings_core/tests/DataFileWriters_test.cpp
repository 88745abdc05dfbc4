// The writers of the tracker's data files on a full disk: each one writes beside its file and
// renames, so a write that runs out of room reports the failure, leaves the person's file whole
// and leaves no unfinished file behind; those that log say which file it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "CalibrationDataLog.h"
#include "CalibrationEngine.h"
#include "FileSizeLimit.h"
#include "Log.h"
#include "SettingsStore.h"
#include "StartupFile.h"
#include "TempDataFolder.h"
#include "UserList.h"

namespace vistrel {
namespace {

using test::ReadFileBytes;
using test::TempDataFolder;

// Room for the log and the old files, not for any new file below.
constexpr std::uint64_t kDiskRoomBytes = 2048;

class NoCalibration final : public GazeCalibration {
 public:
  bool LeftValid() override { return false; }
  bool RightValid() override { return false; }
  void InterpolateLeft(double, double, std::int32_t&, std::int32_t&) override {}
  void InterpolateRight(double, double, std::int32_t&, std::int32_t&) override {}
};

struct Writer {
  const char* name;
  const char* fileName;
  // Writes a new file larger than kDiskRoomBytes in place of the old one; whether it says so.
  std::function<bool(const std::filesystem::path& folder)> write;
  bool logs;  // the user list's failure is shown by the Users page instead
};

bool WriteSettings(const std::filesystem::path& folder) {
  SettingsStore store;
  for (int i = 0; i < 300; ++i) store.SetSettingInt("Key_" + std::to_string(i), 1000000 + i);
  return store.SaveSettingsFile(folder / "Settings_Ann.txt");
}

bool WriteUserList(const std::filesystem::path& folder) {
  UserNames users;
  for (int i = 0; i < 200; ++i) users.insert("User number " + std::to_string(i));
  return SaveUserList(folder, users);
}

bool WriteStartup(const std::filesystem::path& folder) {
  StartupValues values;
  values.currentUserName = "Bert";
  return WriteStartupFile(folder, values);
}

bool WriteCalibrationData(const std::filesystem::path& folder) {
  NoCalibration calibration;
  CalibrationDataLog log(folder, calibration);
  FrameResultRecord record{};
  for (int i = 0; i < 50; ++i) log.Record(true, LPoint{i, i}, record);
  return log.WriteFile(folder / "CalibrationData.csv");
}

const Writer kWriters[] = {
    {"settings file", "Settings_Ann.txt", WriteSettings, true},
    {"user list", "UserList.txt", WriteUserList, false},
    {"start-up file", kStartupFileName, WriteStartup, true},
    {"calibration data", "CalibrationData.csv", WriteCalibrationData, true},
};

TEST(DataFileWritersTest, AFullDiskLeavesThePersonsFileWholeAndIsReported) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    TempDataFolder folder;
    ProcessLog().SetFolder(folder.path());
    LogMessage("First Line");
    const std::string old = std::string("the person's ") + w.name + "\n";
    test::WriteFileBytes(folder / w.fileName, old);

    bool written = true;
    {
      test::FileSizeLimit full(kDiskRoomBytes);
      ASSERT_TRUE(full.active());
      written = w.write(folder.path());
    }
    EXPECT_FALSE(written) << "a write that ran out of room said it was done";
    EXPECT_EQ(ReadFileBytes(folder / w.fileName), old);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == w.fileName || name == "Log.txt" || name.ends_with(".lock"))
          << "left behind: " << name;
    }
    const std::string log = ReadFileBytes(folder / "Log.txt");
    if (w.logs) {
      EXPECT_NE(log.find((folder / w.fileName).string()), std::string::npos) << log;
      EXPECT_NE(log.find("**** "), std::string::npos) << log;
    }
    ProcessLog().SetFolder({});
  }
}

// Another program's file linked where a writer's file or its temporary file goes (a symbolic link
// at the name, a hard link at the temporary names the writers use) is never written: the new
// contents land in a file of the tracker's own, renamed over the name.
TEST(DataFileWritersTest, AWriteLandsAtItsNameAndNeverInAFileLinkedThere) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    TempDataFolder folder;
    const std::filesystem::path elsewhere = folder / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    const std::filesystem::path other = elsewhere / "other.txt";
    const std::string otherText = "another program's own file\n";
    test::WriteFileBytes(other, otherText);
    const std::filesystem::path file = folder / w.fileName;
    std::filesystem::create_symlink(other, file);
    for (const char* temporary : {".temp", ".tmp"}) {
      std::filesystem::create_hard_link(other, file.string() + temporary);
    }

    EXPECT_TRUE(w.write(folder.path()));
    EXPECT_EQ(ReadFileBytes(other), otherText) << "written through a link";
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    EXPECT_NE(ReadFileBytes(file), otherText);
  }
}

// The exchange library writes the tracker's calibration files; one it cannot save is told in the
// tracker's own log, not only on a standard error nobody reads.
TEST(DataFileWritersTest, ACalibrationFileTheLibraryCannotSaveIsInTheTrackersLog) {
  TempDataFolder folder;
  ProcessLog().SetFolder(folder.path());
  LogMessage("First Line");
  test::WriteFileBytes(folder / "NotAFolder", "a file where a folder is expected\n");
  const std::filesystem::path file = folder / "NotAFolder" / "Calibration_Ann.cal";
  ExchangeCalibrationEngine engine;
  engine.WriteData(file, 1017);
  const std::string log = ReadFileBytes(folder / "Log.txt");
  EXPECT_NE(log.find("**** Calibrate_WriteData: calibration 0 not saved in"), std::string::npos)
      << log;
  EXPECT_NE(log.find(file.string()), std::string::npos) << log;
  ProcessLog().SetFolder({});
}

}  // namespace
}  // namespace vistrel
