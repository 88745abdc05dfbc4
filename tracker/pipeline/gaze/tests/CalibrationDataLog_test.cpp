// Tests of the calibration-data recorder: which frames of a run are kept, the file it writes at
// the end of the run, an eye that was never found, and a file that cannot be written whole.
#include "CalibrationDataLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "FileSizeLimit.h"
#include "Log.h"
#include "TempDataFolder.h"

namespace vistrel {
namespace {

// Maps an eye vector to (1000 x, 1000 y) and counts the mappings.
class ScaledCalibration final : public GazeCalibration {
 public:
  bool LeftValid() override { return true; }
  bool RightValid() override { return true; }
  void InterpolateLeft(double x, double y, std::int32_t& xPix, std::int32_t& yPix) override {
    ++leftCalls;
    xPix = static_cast<std::int32_t>(x * 1000.0);
    yPix = static_cast<std::int32_t>(y * 1000.0);
  }
  void InterpolateRight(double, double, std::int32_t&, std::int32_t&) override { ++rightCalls; }
  int leftCalls = 0;
  int rightCalls = 0;
};

// A frame whose left eye was found (glints 10 pixels apart, pupil 5 right of and 2 below their
// midpoint) and whose right eye never was.
FrameResultRecord LeftEyeFrame(double timeMs) {
  FrameResultRecord r{};
  r.Time = timeMs;
  r.Left.Pupil = {105.0, 52.0};
  r.Left.Glint1 = {95.0, 50.0};
  r.Left.Glint2 = {105.0, 50.0};
  r.Left.GazePoint = {1, 1};
  r.Left.PupilDiameter = 4.25;
  r.Left.Found = true;
  r.Left.Calibrated = true;
  return r;
}

TEST(CalibrationDataLogTest, ARunIsWrittenWhenItEndsWithoutItsFirstFrame) {
  test::TempDataFolder folder;
  ScaledCalibration calibration;
  CalibrationDataLog log(folder.path(), calibration);
  EXPECT_FALSE(log.Record(false, LPoint{1, 1}, LeftEyeFrame(1.0)));
  EXPECT_FALSE(log.Record(true, LPoint{2, 2}, LeftEyeFrame(2.0)));  // first frame: dropped
  EXPECT_FALSE(log.Record(true, LPoint{640, 480}, LeftEyeFrame(3.5)));
  EXPECT_FALSE(log.Record(true, std::nullopt, LeftEyeFrame(4.0)));  // no target on screen
  ASSERT_EQ(log.entries().size(), 1u);

  const auto written = log.Record(false, std::nullopt, LeftEyeFrame(5.0));
  ASSERT_TRUE(written);
  EXPECT_EQ(written->parent_path(), folder.path());
  const std::string name = written->filename().string();
  EXPECT_EQ(name.rfind("CalibrationData", 0), 0u) << name;
  EXPECT_EQ(name.size(), std::string("CalibrationData").size() + 12 + 4) << name;

  // The left gaze point is mapped again: vector (0.5, 0.2). The right eye, never found, is not
  // mapped at all (its glints are not apart) and keeps its zeros.
  EXPECT_EQ(test::ReadFileBytes(*written),
            std::string(CalibrationDataLog::kHeader) +
                "\n3.500000,640,480,105.000000,52.000000,95.000000,50.000000,105.000000,"
                "50.000000,500,200,4.250000,1,1,0.000000,0.000000,0.000000,0.000000,0.000000,"
                "0.000000,0,0,0.000000,0,0\n");
  EXPECT_EQ(calibration.leftCalls, 1);
  EXPECT_EQ(calibration.rightCalls, 0);
}

// A run whose file cannot be written whole is reported (returned and logged), leaves nothing
// under the file's name nor beside it, and keeps its entries.
TEST(CalibrationDataLogTest, AFileThatCannotBeWrittenWholeIsReportedAndLeavesNoPart) {
  struct Case {
    const char* name;
    std::function<std::filesystem::path(const std::filesystem::path& folder)> prepare;
    bool fullDisk;
  };
  const Case cases[] = {
      {"no folder",
       [](const std::filesystem::path& folder) {
         test::WriteFileBytes(folder / "not a folder", "x");
         return folder / "not a folder" / "run.csv";
       },
       false},
      {"a folder in the file's place",
       [](const std::filesystem::path& folder) {
         std::filesystem::create_directory(folder / "run.csv");
         return folder / "run.csv";
       },
       false},
      {"a full disk", [](const std::filesystem::path& folder) { return folder / "run.csv"; }, true},
  };
  for (const Case& c : cases) {
    test::TempDataFolder folder;
    ProcessLog().SetFolder(folder.path());
    LogMessage("First Line");
    const std::filesystem::path file = c.prepare(folder.path());
    ScaledCalibration calibration;
    CalibrationDataLog log(folder.path(), calibration);
    log.Record(true, LPoint{1, 1}, LeftEyeFrame(1.0));
    for (int i = 0; i < 200; ++i) log.Record(true, LPoint{2, 2}, LeftEyeFrame(2.0 + i));
    bool written = true;
    {
      test::FileSizeLimit limit(c.fullDisk ? 1000 : UINT64_MAX);
      ASSERT_TRUE(limit.active()) << c.name;
      written = log.WriteFile(file);
    }
    EXPECT_FALSE(written) << c.name;
    EXPECT_EQ(log.entries().size(), 200u) << c.name;
    EXPECT_FALSE(std::filesystem::is_regular_file(file)) << c.name << ": a part of the run";
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    EXPECT_FALSE(std::filesystem::exists(temporary)) << c.name << ": the unfinished file stays";
    const std::string logText = test::ReadFileBytes(folder / "Log.txt");
    EXPECT_NE(logText.find("**** Calibration data file cannot be written: " + file.string()),
              std::string::npos)
        << c.name << "\n"
        << logText;
    ProcessLog().SetFolder({});
  }
}

}  // namespace
}  // namespace vistrel
