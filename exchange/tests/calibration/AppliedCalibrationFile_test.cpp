// Tests of saving and loading the engine's applied calibration: which outcomes replace, reset
// or keep the calibration in force, and the log line for each file that is refused.
#include "AppliedCalibrationFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CalibrationFile.h"
#include "CalibrationFileTag.h"
#include "ExchangeLog.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder, a log sink that gathers exchange log lines, and an engine that
// already has a known calibration applied.
class AppliedCalibrationFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and separate tests out of each other's
    // folders, and remove_all first clears anything an earlier run left.
    folder = fs::path(::testing::TempDir()) /
             ("applied_calibration_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The sink appends each line to log; TearDown installs an empty sink so that no later logging
    // reaches this fixture's vector after it is destroyed.
    setExchangeLogSink([this](std::string_view line) { log.emplace_back(line); });
    applyCalibrationInForce();
  }
  void TearDown() override {
    setExchangeLogSink({});
    fs::remove_all(folder);
  }

  // The calibration in force before each load: valid, 2.5 mm, biased.
  void applyCalibrationInForce() {
    CalibrationPair inForce;
    inForce.left.valid = inForce.right.valid = true;
    inForce.left.scoreMm = inForce.right.scoreMm = 2.5;
    inForce.left.screenWidthPix = inForce.right.screenWidthPix = 1024;
    inForce.left.screenHeightPix = inForce.right.screenHeightPix = 768;
    // Only the left fit gets the bias (4, 4); the Reset case checks that biasX is still 4, which
    // shows a reset leaves the fit alone.
    inForce.left.fit.setBias(4, 4);
    engine.applyCalibration(inForce);
  }

  std::string file(const std::string& name) { return (folder / name).string(); }

  fs::path folder;
  std::vector<std::string> log;
  std::unique_ptr<CCalibration> object = std::make_unique<CCalibration>();
  // object is declared before engine, and members are initialized in declaration order, so *object
  // already exists when engine binds to it.
  CalibrationEngine engine{*object, {[] { return 0.0; }, [] { return LPoint{1024, 768}; }}};
};

TEST_F(AppliedCalibrationFileTest, LoadingReplacesResetsOrKeepsTheCalibrationInForce) {
  // The stored record has only its left side valid, with a 7 mm score, width 800 and bias (-2, 9);
  // the Loaded case checks exactly these values and an invalid right side.
  CalibrationPair stored;
  stored.left.valid = true;
  stored.left.scoreMm = 7.0;
  stored.left.screenWidthPix = 800;
  stored.left.fit.setBias(-2, 9);
  ASSERT_TRUE(storeCalibrationRecord(file("Calibration_Ann.cal"), kTag, 3, stored).written);
  // A five-byte file that the cases below expect to be refused as corrupt and logged.
  std::ofstream(file("Calibration_Bad.cal"), std::ios::binary).write("\xF9\x03\0\0\x01", 5);
  // A directory with a .cal name stands where a file should be, so the path exists but is not a
  // regular file.
  fs::create_directory(folder / "Calibration_Folder.cal");

  enum Outcome { Loaded, Reset, Kept };
  // Where the calibration in force came from before the load.
  enum Origin {
    Nowhere,        // made here, never saved
    SavedAsRecord,  // saved as the record the load asks for, whose file then got a stray byte
    SavedElsewhere  // saved as record 3 of Calibration_Ann.cal
  };
  struct Case {
    std::string name;
    std::string path;
    std::int32_t tag, id;
    Origin origin;
    CalibrationErrorInternal result;
    Outcome outcome;
    bool logged;
  } cases[] = {
      {"the record of the id", file("Calibration_Ann.cal"), kTag, 3, Nowhere, CalErr_Ok, Loaded,
       false},
      {"no record of the id", file("Calibration_Ann.cal"), kTag, 4, Nowhere,
       CalErr_CalibrationNotFound, Reset, false},
      {"no file", file("Calibration_Bob.cal"), kTag, 3, Nowhere, CalErr_CalibrationNotFound, Reset,
       false},
      {"another tag", file("Calibration_Ann.cal"), 1018, 3, Nowhere, CalErr_CalibrationNotFound,
       Reset, false},
      {"a corrupt file", file("Calibration_Bad.cal"), kTag, 3, Nowhere, CalErr_CalibrationNotFound,
       Reset, true},
      {"another user's corrupt file", file("Calibration_Bad.cal"), kTag, 3, SavedElsewhere,
       CalErr_CalibrationNotFound, Reset, true},
      {"a folder where another user's file should be", file("Calibration_Folder.cal"), kTag, 3,
       SavedElsewhere, CalErr_CalibrationNotFound, Reset, true},
      {"the own file, now corrupt", file("Calibration_Cat.cal"), kTag, 3, SavedAsRecord,
       CalErr_CalibrationNotFound, Kept, true},
      {"another record of the own file, now corrupt", file("Calibration_Cat.cal"), kTag, 4,
       SavedAsRecord, CalErr_CalibrationNotFound, Reset, true},
  };
  for (const Case& c : cases) {
    // Each case applies the calibration in force again, so a reset or a load from an earlier case
    // cannot carry over.
    applyCalibrationInForce();
    if (c.origin == SavedElsewhere) {
      // Saving to Calibration_Other.cal gives the calibration in force a saved origin other than
      // the loaded path; the cases expect that a refused file still resets it.
      ASSERT_TRUE(saveAppliedCalibration(engine, file("Calibration_Other.cal").c_str(), kTag, 3));
    }
    if (c.origin == SavedAsRecord) {
      ASSERT_TRUE(saveAppliedCalibration(engine, c.path.c_str(), kTag, 3)) << c.name;
      // Appending one zero byte after a good save corrupts the own file. Loading the same record
      // (id 3) keeps the calibration in force, while id 4 resets it.
      std::ofstream(c.path, std::ios::binary | std::ios::app).put('\0');
    }
    // Only lines written by this load count toward the logged check.
    log.clear();
    EXPECT_EQ(loadAppliedCalibration(engine, c.path.c_str(), c.tag, c.id), c.result) << c.name;
    const CalibrationPair now = engine.appliedCalibration();
    switch (c.outcome) {
      case Loaded:
        EXPECT_EQ(now.left.scoreMm, 7.0) << c.name;
        EXPECT_EQ(now.left.screenWidthPix, 800) << c.name;
        EXPECT_EQ(now.left.fit.biasY(), 9) << c.name;
        EXPECT_FALSE(now.right.valid) << c.name;
        break;
      // A reset marks the sides invalid, sets the score to 1000 mm and the width to 1, and keeps
      // the fit.
      case Reset:
        EXPECT_FALSE(now.left.valid) << c.name;
        EXPECT_EQ(now.right.scoreMm, 1000.0) << c.name;
        EXPECT_EQ(now.left.screenWidthPix, 1) << c.name;
        EXPECT_EQ(now.left.fit.biasX(), 4) << c.name << ": the fit (and its bias) stays";
        break;
      case Kept:
        EXPECT_TRUE(now.left.valid) << c.name;
        EXPECT_EQ(now.left.scoreMm, 2.5) << c.name;
        EXPECT_EQ(now.left.screenWidthPix, 1024) << c.name;
        break;
    }
    EXPECT_EQ(log.size(), c.logged ? 1u : 0u) << c.name;
    // Removing Calibration_Cat.cal lets the next SavedAsRecord case save into a fresh file.
    std::filesystem::remove(file("Calibration_Cat.cal"));
  }
}

// Saving over a corrupt file still succeeds and logs that the file was set aside, a directory in
// place fails with its own reason, a null path fails, and a clean save logs nothing.
TEST_F(AppliedCalibrationFileTest, ASetAsideOrRefusedSaveIsLoggedWithItsReason) {
  const std::string bad = file("Calibration_Bad.cal");
  std::ofstream(bad, std::ios::binary).write("\xF9\x03\0\0\x01", 5);
  EXPECT_TRUE(saveAppliedCalibration(engine, bad.c_str(), kTag, 0));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("Calibration_Bad.cal"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("corrupt"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("set aside"), std::string::npos) << log[0];

  const std::string folderInPlace = file("Calibration_Folder.cal");
  std::filesystem::create_directory(folderInPlace);
  EXPECT_FALSE(saveAppliedCalibration(engine, folderInPlace.c_str(), kTag, 0));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[1].find("not a regular file"), std::string::npos) << log[1];

  // A null path returns false and adds exactly one log line.
  EXPECT_FALSE(saveAppliedCalibration(engine, nullptr, kTag, 0));
  EXPECT_EQ(log.size(), 3u);

  EXPECT_TRUE(saveAppliedCalibration(engine, file("Calibration_Ann.cal").c_str(), kTag, 0));
  EXPECT_EQ(log.size(), 3u);
}

}  // namespace
