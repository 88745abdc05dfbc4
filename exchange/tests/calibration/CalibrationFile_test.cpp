// Tests of calibration files on disk: merging records by id, reading back what was written,
// never losing a file that cannot be read (a damaged one is set aside whole), and a failed write
// leaving the old file.
#include "CalibrationFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CalibrationFileTag.h"
#include "HostileFiles.h"
#include "platform/FileLock.h"

namespace {

namespace fs = std::filesystem;

CalibrationPair pairScored(double scoreMm) {
  CalibrationPair pair;
  pair.left.valid = true;
  pair.left.scoreMm = scoreMm;
  pair.left.screenWidthPix = 1024;
  pair.left.screenHeightPix = 768;
  const std::vector<LPoint> targets{{-502, -374}, {502, -374}, {-502, 374}, {502, 374}, {0, 0}};
  pair.left.fit.setUp(5, {0, 0, 1024, 768}, targets);
  // The copy is made after the fit is set up, so both eyes carry the same fit and differ only in
  // their score.
  pair.right = pair.left;
  pair.right.scoreMm = scoreMm + 0.5;
  return pair;
}

// Reads the whole file as raw bytes. If the file cannot be opened, the stream yields nothing, so
// the result is an empty vector and a comparison against encoded bytes fails instead of throwing.
std::vector<std::uint8_t> contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates before writing, so a short case such as the two-byte one fully replaces a longer file
// left by an earlier case.
void writeBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

class CalibrationFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name holds the process id and the test name, so concurrent runs and separate
    // tests never share a folder.
    folder = fs::path(::testing::TempDir()) /
             ("calibration_file_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes any leftovers from an earlier run that stopped before TearDown, so each test starts
    // with an empty folder.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The temporary and lock names the tests check for are built from this name by appending
    // ".tmp" and ".lock".
    file = folder / "Calibration_Ann.cal";
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder;
  fs::path file;
};

// Stores the ids in the order 0, 9, 5 and expects the bytes of the ascending set 0, 5, 9, so the
// order of the stores does not change the file.
TEST_F(CalibrationFileTest, RecordsAreMergedByIdInAscendingOrder) {
  ASSERT_TRUE(storeCalibrationRecord(file, kTag, 0, pairScored(1)).written);
  EXPECT_EQ(contents(file), encodeCalibrationFile(kTag, {{0, pairScored(1)}}));

  ASSERT_TRUE(storeCalibrationRecord(file, kTag, 9, pairScored(9)).written);
  ASSERT_TRUE(storeCalibrationRecord(file, kTag, 5, pairScored(5)).written);
  EXPECT_EQ(
      contents(file),
      encodeCalibrationFile(kTag, {{0, pairScored(1)}, {5, pairScored(5)}, {9, pairScored(9)}}));

  // Storing id 9 again must replace its record, not add one: the count stays at 3 and id 9 now
  // reads 19.
  ASSERT_TRUE(storeCalibrationRecord(file, kTag, 9, pairScored(19)).written);
  const LoadedCalibrationFile loaded = loadCalibrationFile(file, kTag);
  ASSERT_EQ(loaded.status, CalibrationFileStatus::Loaded);
  ASSERT_EQ(loaded.records.size(), 3u);
  EXPECT_EQ(loaded.records.at(9).left.scoreMm, 19.0);
  EXPECT_EQ(loaded.records.at(5).right.scoreMm, 5.5);
  // A successful store leaves no temporary file beside the real one.
  EXPECT_FALSE(fs::exists(folder / "Calibration_Ann.cal.tmp"));
}

TEST_F(CalibrationFileTest, WhatIsWrittenIsReadBackBitForBit) {
  // The score 2.75 is exact in binary, so decoding and re-encoding must reproduce every byte; any
  // field lost or rounded on the way would show up here.
  ASSERT_TRUE(storeCalibrationRecord(file, kTag, 3, pairScored(2.75)).written);
  const std::vector<std::uint8_t> written = contents(file);
  const LoadedCalibrationFile loaded = loadCalibrationFile(file, kTag);
  ASSERT_EQ(loaded.status, CalibrationFileStatus::Loaded);
  EXPECT_EQ(encodeCalibrationFile(kTag, loaded.records), written);
}

// A user added and then cancelled has no calibration file: looking for it leaves nothing behind,
// not even a lock file beside the file that was never saved.
TEST_F(CalibrationFileTest, LookingForAFileThatIsNotThereLeavesNothingBehind) {
  // The status must be Missing, not Unreadable, and the folder must stay empty, which also rules
  // out a lock file.
  EXPECT_EQ(loadCalibrationFile(file, kTag).status, CalibrationFileStatus::Missing);
  EXPECT_TRUE(fs::is_empty(folder));
}

// Refusing to write over a damaged file would lose every new calibration of the user, session
// after session: the damaged file goes aside whole and the new calibration is stored.
TEST_F(CalibrationFileTest, ADamagedFileIsSetAsideWholeAndTheNewCalibrationIsStored) {
  // Each case is one form of damage, paired with the status a load must report for it before the
  // store is tried.
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    CalibrationFileStatus loadStatus;
  } cases[] = {
      {"corrupt",
       {0xF9, 0x03, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x01},
       CalibrationFileStatus::Corrupt},
      {"another kind of file", encodeCalibrationFile(1018, {{0, pairScored(1)}}),
       CalibrationFileStatus::OtherTag},
      {"short", {0xF9, 0x03}, CalibrationFileStatus::Corrupt},
  };
  // The file set aside is the calibration file's name plus the suffix, and the store's keptAside
  // message must name it.
  const fs::path aside = file.string() + kDamagedCalibrationFileSuffix;
  for (const Case& c : cases) {
    // Removed at the start of each round so that an earlier case's file cannot pass the checks
    // meant for this one.
    fs::remove(aside);
    writeBytes(file, c.bytes);
    // Loading first confirms which kind of damage the store is meeting.
    ASSERT_EQ(loadCalibrationFile(file, kTag).status, c.loadStatus) << c.name;
    const CalibrationFileWrite write = storeCalibrationRecord(file, kTag, 4, pairScored(3));
    EXPECT_TRUE(write.written) << c.name << ": " << write.problem;
    EXPECT_NE(write.keptAside.find(aside.string()), std::string::npos) << write.keptAside;
    EXPECT_EQ(contents(aside), c.bytes) << c.name << ": the damaged file is kept whole";
    const LoadedCalibrationFile loaded = loadCalibrationFile(file, kTag);
    ASSERT_EQ(loaded.status, CalibrationFileStatus::Loaded) << c.name;
    // Exactly one record is expected: nothing from the damaged file is merged into the new one.
    ASSERT_EQ(loaded.records.size(), 1u) << c.name;
    EXPECT_EQ(loaded.records.at(4).left.scoreMm, 3.0) << c.name;
  }
  // A sound file is merged into, with nothing set aside.
  fs::remove(aside);
  // After the loop the file is sound and holds id 4, so storing id 5 merges into it and yields two
  // records.
  const CalibrationFileWrite merged = storeCalibrationRecord(file, kTag, 5, pairScored(5));
  EXPECT_TRUE(merged.written);
  EXPECT_TRUE(merged.keptAside.empty()) << merged.keptAside;
  EXPECT_FALSE(fs::exists(aside));
  EXPECT_EQ(loadCalibrationFile(file, kTag).records.size(), 2u);
}

TEST_F(CalibrationFileTest, AFolderWhereTheFileShouldBeIsLeftAlone) {
  // A directory sits at the file's path: the store must fail without removing it, and a load
  // reports Unreadable.
  fs::create_directory(file);
  const CalibrationFileWrite write = storeCalibrationRecord(file, kTag, 0, pairScored(1));
  EXPECT_FALSE(write.written);
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(loadCalibrationFile(file, kTag).status, CalibrationFileStatus::Unreadable);
}

TEST_F(CalibrationFileTest, AFailedWriteLeavesTheOldFile) {
  using platform::testing::HostileKind;
  // What may sit where the new file is made; each fails the write at once, never waits.
  const HostileKind kHostileTemporaries[] = {HostileKind::Folder, HostileKind::Fifo,
                                             HostileKind::Device, HostileKind::DanglingLink};
  // A first good file is written so that each failed store below can be checked against these
  // exact bytes.
  ASSERT_TRUE(storeCalibrationRecord(file, kTag, 0, pairScored(1)).written);
  const std::vector<std::uint8_t> before = contents(file);
  const fs::path temporary = folder / "Calibration_Ann.cal.tmp";
  for (const HostileKind kind : kHostileTemporaries) {
    // Each kind is placed at the ".tmp" name where the store builds its new file. ReturnsWithin's
    // five-second limit catches a store that blocks on opening a fifo or device.
    platform::testing::MakeHostilePath(kind, temporary, 0);
    CalibrationFileWrite write;
    ASSERT_TRUE(platform::testing::ReturnsWithin(
        [&] { write = storeCalibrationRecord(file, kTag, 1, pairScored(2)); },
        std::chrono::seconds(5), "storing with something at the temporary name"));
    EXPECT_FALSE(write.written) << static_cast<int>(kind);
    EXPECT_NE(write.problem.find("cannot create"), std::string::npos) << write.problem;
    EXPECT_EQ(contents(file), before) << static_cast<int>(kind);
    // Clearing the temporary name keeps one kind from carrying over into the next round.
    fs::remove(temporary);
  }
  // The test expects the dangling link to point at this path, so it must still not exist after the
  // stores.
  EXPECT_FALSE(fs::exists(temporary.string() + ".nowhere")) << "the link was not followed";
  // Once the temporary name is clear, storing succeeds again, so none of the failures left lasting
  // state behind.
  EXPECT_TRUE(storeCalibrationRecord(file, kTag, 1, pairScored(2)).written);
}

TEST_F(CalibrationFileTest, AMissingFolderMeansNoFileAndNoWrite) {
  const fs::path inMissing = folder / "missing" / "Calibration_Ann.cal";
  EXPECT_EQ(loadCalibrationFile(inMissing, kTag).status, CalibrationFileStatus::Missing);
  // With the folder missing, loading reports Missing and storing fails; the store does not create
  // the folder.
  EXPECT_FALSE(storeCalibrationRecord(inMissing, kTag, 0, pairScored(1)).written);
}

TEST_F(CalibrationFileTest, AFileInUseByAnotherProgramIsNeitherReadNorWritten) {
  ASSERT_TRUE(storeCalibrationRecord(file, kTag, 0, pairScored(1)).written);
  const std::vector<std::uint8_t> before = contents(file);
  // Another open of the lock file is kept out as another program is.
  platform::FileLock other = platform::FileLock::tryAcquire(file.string() + ".lock");
  ASSERT_TRUE(other.isHeld());
  EXPECT_EQ(loadCalibrationFile(file, kTag).status, CalibrationFileStatus::Unreadable);
  const CalibrationFileWrite write = storeCalibrationRecord(file, kTag, 1, pairScored(2));
  EXPECT_FALSE(write.written);
  EXPECT_NE(write.problem.find("in use"), std::string::npos) << write.problem;
  other.release();
  // The refused store left the bytes unchanged, and after the release the same store succeeds.
  EXPECT_EQ(contents(file), before);
  EXPECT_TRUE(storeCalibrationRecord(file, kTag, 1, pairScored(2)).written);
}

TEST_F(CalibrationFileTest, ACalibrationFileThatIsNoRegularFileIsRefusedAtOnceAndLeftAlone) {
  using platform::testing::HostileKind;
  const struct {
    HostileKind kind;
    CalibrationFileStatus status;
  } kCases[] = {
      {HostileKind::Fifo, CalibrationFileStatus::Unreadable},
      {HostileKind::Device, CalibrationFileStatus::Unreadable},
      {HostileKind::TooLarge, CalibrationFileStatus::Corrupt},
  };
  for (const auto& test : kCases) {
    // Each kind gets its own file name, built from the kind's number, so the cases do not collide.
    const fs::path path =
        folder / ("Calibration_" + std::to_string(static_cast<int>(test.kind)) + ".cal");
    // The size is one byte over 64 MiB (67,108,865 bytes); the call is also given this size for
    // the fifo and device kinds.
    platform::testing::MakeHostilePath(test.kind, path, (64u << 20) + 1);
    LoadedCalibrationFile loaded;
    CalibrationFileWrite write;
    // Both calls sit inside the time limit, so reading or writing a fifo or device with no other
    // end cannot hang the test.
    ASSERT_TRUE(platform::testing::ReturnsWithin(
        [&] {
          loaded = loadCalibrationFile(path, kTag);
          write = storeCalibrationRecord(path, kTag, 0, pairScored(1));
        },
        std::chrono::seconds(5), "loading and storing a calibration that is no regular file"));
    EXPECT_EQ(loaded.status, test.status) << path;
    EXPECT_FALSE(loaded.problem.empty()) << path;
    // An outsize file is a damaged one: it goes aside and the new calibration is stored.
    EXPECT_EQ(write.written, test.kind == HostileKind::TooLarge) << path;
    if (test.kind == HostileKind::Fifo) {
      // The fifo is still a fifo: it was neither moved aside nor replaced by a new file.
      EXPECT_TRUE(fs::is_fifo(path)) << "left alone";
    }
  }
  // The outsize file set aside keeps its full 67,108,865 bytes, so nothing was cut off when it was
  // moved.
  EXPECT_EQ(fs::file_size(folder / ("Calibration_" +
                                    std::to_string(static_cast<int>(HostileKind::TooLarge)) +
                                    ".cal" + kDamagedCalibrationFileSuffix)),
            (64u << 20) + 1)
      << "an outsize file keeps every byte";
}

}  // namespace
