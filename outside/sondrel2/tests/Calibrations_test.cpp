// Calibrations of the device library against the simulated user, who is told through eyesim's
// control channel where to look: targets, collection and status, the fit's accuracy against
// the point the user really looks at, scores, bias, the calibration file, and bad input.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "HostileFiles.h"
#include "SimulatedLibrary.h"
#include "eyesim/ControlChannel.h"

namespace {

// Must agree with the "screen 1280 1024" line of kUser, since lookAt turns percent into these
// pixels.
constexpr int kScreenWidthPix = 1280;
constexpr int kScreenHeightPix = 1024;
// A user who keeps the head still and looks where the control channel says.
constexpr const char* kUser =
    "screen 1280 1024 285 215\n"
    "fixate 50% 50% 600000\n";
// Collection time for each target; the status test also closes the eyes for this plus 600 ms.
constexpr int kCollectMs = 700;

// The simulated user moves in real time: a saccade across the screen and the eye's settling
// after it take this long, whatever the machine's load; so does a closing of the lids.
constexpr std::chrono::milliseconds kGazeSettles(400);
constexpr std::chrono::milliseconds kLidsClose(100);

// Each test gets a reset simulation with this user, an open control channel and the first device
// started; the helpers build calibrations on that device.
class SondrelCalibrations : public SimulatedLibrary {
 protected:
  void SetUp() override {
    SimulatedLibrary::SetUp();
    // The scenario file is complete before EYESIM_SCENARIO names it and before the reset.
    std::ofstream(path("user.txt")) << kUser;
    ::setenv("EYESIM_SCENARIO", path("user.txt").c_str(), 1);
    SondrelSim_Reset();
    // A fatal failure in SetUp makes gtest skip the test body.
    control_ = eyesim::ControlChannel::open();
    ASSERT_NE(control_, nullptr);
    device_ = devices().at(0);
    ASSERT_EQ(SondrelDevice_Start(device_), 0);
  }

  void lookAt(double xPercent, double yPercent) {
    // Percent to screen pixels: lookAt(50, 50) sends (640, 512).
    control_->lookAt(xPercent * kScreenWidthPix / 100.0, yPercent * kScreenHeightPix / 100.0);
  }

  int newCalibration(int kind) {
    int calibration = 0;
    // Create with 0 makes a new calibration; the bad-calls test shows that a nonzero first
    // argument names one to copy.
    EXPECT_EQ(SondrelCalibration_Create(0, &calibration), 0);
    EXPECT_EQ(SondrelCalibration_Initialize(device_, calibration, kind), 0);
    return calibration;
  }

  std::vector<SondrelCalibrationTarget> targetsOf(int calibration) {
    // Room for 100 targets, more than any layout has; count goes in as the capacity and comes back
    // as the number filled.
    SondrelCalibrationTarget targets[100];
    int count = 100;
    EXPECT_EQ(SondrelCalibration_GetTargets(calibration, &count, targets), 0);
    return std::vector<SondrelCalibrationTarget>(targets, targets + count);
  }

  // The user looks at each target while the device collects it.
  void collectAll(int calibration) {
    for (const SondrelCalibrationTarget& target : targetsOf(calibration)) {
      lookAt(target.xPercent, target.yPercent);
      // With true the call returns only once collection has ended, so the status can be read at
      // once; the status test passes false and polls instead.
      ASSERT_EQ(SondrelCalibration_Calibrate(calibration, target.id, kCollectMs, true), 0);
      int status = -1;
      ASSERT_EQ(SondrelCalibration_GetStatus(calibration, target.id, &status), 0);
      ASSERT_EQ(status, Sondrel_TARGET_DONE) << "target " << target.id;
    }
  }

  int calibrated(int kind) {
    int calibration = newCalibration(kind);
    collectAll(calibration);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // failures are recorded and the test goes on.
    EXPECT_EQ(SondrelCalibration_Finalize(calibration), 0);
    EXPECT_EQ(SondrelDevice_ApplyCalibration(device_, calibration), 0);
    return calibration;
  }

  // The mean gaze of 20 frames after the user has looked at the point for a while.
  struct Gaze {
    double xPercent = 0;
    double yPercent = 0;
    int validFrames = 0;
  };
  Gaze gazeAt(double xPercent, double yPercent) {
    lookAt(xPercent, yPercent);
    // Waits out the saccade and settling so the frames read below show the new point.
    std::this_thread::sleep_for(kGazeSettles);
    Gaze gaze;
    SondrelFrameData frame{};
    SondrelDevice_GetFrame(device_, 1000, &frame);  // drop the frame that waited meanwhile
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(SondrelDevice_GetFrame(device_, 1000, &frame), 0);
      // Frames without valid gaze are left out of the mean; validFrames shows how many counted.
      if (!frame.gazeValid) continue;
      gaze.xPercent += frame.gazeXPercent;
      gaze.yPercent += frame.gazeYPercent;
      ++gaze.validFrames;
    }
    // Guards the division when no frame had gaze; the caller then sees validFrames 0 and zero
    // means.
    if (gaze.validFrames > 0) {
      gaze.xPercent /= gaze.validFrames;
      gaze.yPercent /= gaze.validFrames;
    }
    return gaze;
  }

  std::unique_ptr<eyesim::ControlChannel> control_;
  int device_ = 0;
};

TEST_F(SondrelCalibrations, NineTargetsGiveGazeWithinOnePointFivePercentOfWhereTheUserLooks) {
  SondrelFrameData frame{};
  ASSERT_EQ(SondrelDevice_GetFrame(device_, 1000, &frame), 0);
  EXPECT_FALSE(frame.gazeValid) << "no gaze before a calibration is applied";

  int calibration = calibrated(Sondrel_CALIBRATION_9_TARGETS);
  // Points between the targets, where the fit has to interpolate.
  const double points[][2] = {{30, 30}, {70, 25}, {50, 50}, {25, 70}, {65, 65}, {85, 50}};
  for (const auto& point : points) {
    Gaze gaze = gazeAt(point[0], point[1]);
    // At least 15 of the 20 frames must carry gaze, so the mean rests on enough samples.
    ASSERT_GE(gaze.validFrames, 15) << point[0] << "," << point[1];
    EXPECT_NEAR(gaze.xPercent, point[0], 1.5) << "looking at " << point[0] << "," << point[1];
    EXPECT_NEAR(gaze.yPercent, point[1], 1.5) << "looking at " << point[0] << "," << point[1];
  }
  // Each eye's score at each target: small offsets resting on many samples.
  for (const SondrelCalibrationTarget& target : targetsOf(calibration)) {
    for (int eye : {Sondrel_EYE_LEFT, Sondrel_EYE_RIGHT}) {
      SondrelCalibrationScore score{};
      ASSERT_EQ(SondrelCalibration_GetScoring(calibration, target.id, eye, &score), 0);
      // hypot joins the two offsets: a score of (1.0, 1.0) gives 1.41, just within 1.5.
      EXPECT_LT(std::hypot(score.xPercent, score.yPercent), 1.5) << "target " << target.id;
      EXPECT_GE(score.sampleCount, 10) << "target " << target.id;
    }
  }
}

TEST_F(SondrelCalibrations, EachKindHasItsTargetsInsideTheScreen) {
  struct Case {
    int kind;
    int targets;
  };
  for (Case c : {Case{Sondrel_CALIBRATION_5_TARGETS, 5}, Case{Sondrel_CALIBRATION_9_TARGETS, 9},
                 Case{Sondrel_CALIBRATION_16_TARGETS, 16}}) {
    int calibration = newCalibration(c.kind);
    auto targets = targetsOf(calibration);
    ASSERT_EQ(static_cast<int>(targets.size()), c.targets) << "kind " << c.kind;
    for (int i = 0; i < c.targets; ++i) {
      EXPECT_EQ(targets[i].id, i);
      // Every layout keeps its targets within 10 to 90 % on both axes.
      EXPECT_GE(targets[i].xPercent, 10.0f);
      EXPECT_LE(targets[i].xPercent, 90.0f);
      EXPECT_GE(targets[i].yPercent, 10.0f);
      EXPECT_LE(targets[i].yPercent, 90.0f);
    }
    SondrelCalibrationTarget few[4];
    int count = 4;
    // With room for 4 the call fills those four, returns BUFFER_TOO_SMALL and sets count to the
    // full number, so a caller can retry with enough room.
    EXPECT_EQ(SondrelCalibration_GetTargets(calibration, &count, few),
              Sondrel_ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, c.targets);
    EXPECT_EQ(few[3].id, targets[3].id) << "what fits is filled";
  }
}

TEST_F(SondrelCalibrations, TheStatusTellsWhichEyeWasMissingWhileCollecting) {
  struct Case {
    const char* what;
    int eyesToUse;
    bool closeEyes;
    int expected;
  };
  // As these cases show, the setting's 0 searches only the left eye, 1 only the right, and 2 both.
  const Case cases[] = {
      {"both eyes seen", 2, false, Sondrel_TARGET_DONE},
      {"only the left eye searched", 0, false, Sondrel_TARGET_RIGHT_EYE_MISSING},
      {"only the right eye searched", 1, false, Sondrel_TARGET_LEFT_EYE_MISSING},
      {"eyes closed throughout", 2, true, Sondrel_TARGET_NO_EYE},
  };
  int calibration = newCalibration(Sondrel_CALIBRATION_5_TARGETS);
  lookAt(50, 50);
  for (const Case& c : cases) {
    int settings = newSettings();
    ASSERT_EQ(SondrelSettings_SetValueInt(settings, "DeviceImageProcessingEyesToUse", c.eyesToUse),
              0);
    ASSERT_EQ(SondrelDevice_ImportSettings(device_, settings), 0);
    // Closed for kCollectMs + 600 = 1300 ms, longer than the 700 ms collection.
    if (c.closeEyes) control_->closeEyes(kCollectMs + 600);
    // Gives the lids time to close before collection starts; the open-eye cases wait the same.
    std::this_thread::sleep_for(kLidsClose);
    // Target 2 is collected again in each case and its status reflects the last run; with false
    // the call returns while collecting.
    ASSERT_EQ(SondrelCalibration_Calibrate(calibration, 2, kCollectMs, false), 0);
    int status = -1;
    ASSERT_EQ(SondrelCalibration_GetStatus(calibration, 2, &status), 0);
    EXPECT_EQ(status, Sondrel_TARGET_CALIBRATING) << c.what;
    // Polls every 10 ms for at most 400 rounds, about 4 s, until the status leaves CALIBRATING.
    for (int i = 0; i < 400 && status == Sondrel_TARGET_CALIBRATING; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      SondrelCalibration_GetStatus(calibration, 2, &status);
    }
    EXPECT_EQ(status, c.expected) << c.what;
    // A zero-length closing, so the next case starts with the eyes open.
    control_->closeEyes(0);
  }
  int status = -1;
  EXPECT_EQ(SondrelCalibration_GetStatus(calibration, 0, &status), 0);
  // Target 0 was never collected, and an untouched target reads NO_EYE.
  EXPECT_EQ(status, Sondrel_TARGET_NO_EYE) << "a target never collected";
}

TEST_F(SondrelCalibrations, ACancelEndsTheCollectionAndDropsTheRunsData) {
  int calibration = newCalibration(Sondrel_CALIBRATION_5_TARGETS);
  lookAt(10, 10);
  ASSERT_EQ(SondrelCalibration_Calibrate(calibration, 0, kCollectMs, true), 0);
  // A 5 s collection that returns at once and is still running when Cancel comes.
  ASSERT_EQ(SondrelCalibration_Calibrate(calibration, 1, 5000, false), 0);
  ASSERT_EQ(SondrelCalibration_Cancel(calibration), 0);
  // Cancel drops the finished target 0 as well as the running target 1.
  for (int target : {0, 1}) {
    int status = -1;
    EXPECT_EQ(SondrelCalibration_GetStatus(calibration, target, &status), 0);
    EXPECT_EQ(status, Sondrel_TARGET_NO_EYE) << "target " << target;
  }
  EXPECT_EQ(SondrelCalibration_Finalize(calibration), Sondrel_ERROR_NOT_FOUND);
  EXPECT_EQ(SondrelDevice_ApplyCalibration(device_, calibration),
            Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED)
      << "nothing fitted, nothing to apply";
}

TEST_F(SondrelCalibrations, ABiasShiftsEachEyesGazeOnceApplied) {
  int calibration = calibrated(Sondrel_CALIBRATION_9_TARGETS);
  Gaze before = gazeAt(50, 50);
  // The same bias on both eyes, so their averaged gaze should move by (6, -4).
  ASSERT_EQ(SondrelCalibration_AddBias(calibration, Sondrel_EYE_LEFT, 6.0f, -4.0f), 0);
  ASSERT_EQ(SondrelCalibration_AddBias(calibration, Sondrel_EYE_RIGHT, 6.0f, -4.0f), 0);
  // The bias changes only the calibration object; the device keeps the fit it was given until
  // ApplyCalibration is called again.
  Gaze notYetApplied = gazeAt(50, 50);
  EXPECT_NEAR(notYetApplied.xPercent, before.xPercent, 1.0);
  ASSERT_EQ(SondrelDevice_ApplyCalibration(device_, calibration), 0);
  Gaze after = gazeAt(50, 50);
  EXPECT_NEAR(after.xPercent - before.xPercent, 6.0, 1.0);
  EXPECT_NEAR(after.yPercent - before.yPercent, -4.0, 1.0);
}

TEST_F(SondrelCalibrations, ASavedCalibrationLoadsBackWithTheSameScoresAndGaze) {
  int calibration = calibrated(Sondrel_CALIBRATION_9_TARGETS);
  ASSERT_EQ(SondrelCalibration_AddBias(calibration, Sondrel_EYE_LEFT, 1.5f, 0.5f), 0);
  std::string file = path("SondrelCalibration_Default_User.cal");
  ASSERT_EQ(SondrelCalibration_Save(file.c_str(), calibration), 0);
  std::ifstream in(file);
  std::string header;
  std::getline(in, header);
  // The first line names format version 1; the damaged-file test shows version 2 refused.
  EXPECT_EQ(header, "SondrelCalibration 1");

  int loaded = 0;
  ASSERT_EQ(SondrelCalibration_Load(file.c_str(), &loaded), 0);
  // A load makes a new calibration with its own id.
  ASSERT_NE(loaded, calibration);
  for (int target = 0; target < 9; ++target) {
    for (int eye : {Sondrel_EYE_LEFT, Sondrel_EYE_RIGHT}) {
      SondrelCalibrationScore original{}, copy{};
      ASSERT_EQ(SondrelCalibration_GetScoring(calibration, target, eye, &original), 0);
      ASSERT_EQ(SondrelCalibration_GetScoring(loaded, target, eye, &copy), 0);
      EXPECT_EQ(copy.xPercent, original.xPercent);
      EXPECT_EQ(copy.yPercent, original.yPercent);
      EXPECT_EQ(copy.sampleCount, original.sampleCount);
    }
  }
  // A fresh device start with only the file: gaze as good as before.
  SondrelSim_Reset();
  control_ = eyesim::ControlChannel::open();
  device_ = devices().at(0);
  ASSERT_EQ(SondrelDevice_Start(device_), 0);
  ASSERT_EQ(SondrelCalibration_Load(file.c_str(), &loaded), 0);
  ASSERT_EQ(SondrelDevice_ApplyCalibration(device_, loaded), 0);
  Gaze gaze = gazeAt(40, 60);
  // Only the left eye carries the 1.5 bias, so the averaged gaze moves by half of it, 0.75.
  EXPECT_NEAR(gaze.xPercent, 40 + 1.5 / 2, 1.5) << "the left eye's bias, averaged with the right";
  EXPECT_NEAR(gaze.yPercent, 60 + 0.5 / 2, 1.5);
}

// A valid 5-target calibration file with an affine fit of the left eye only, and its checksum.
std::uint32_t crc32(const std::string& bytes) {
  // Bitwise CRC-32: start with all bits set, fold each byte into the low bits, shift eight times,
  // xoring the constant whenever the bit shifted out was 1 (0u - (crc & 1u) is all ones then, else
  // zero), and invert at the end.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string withChecksum(const std::string& body) {
  char line[32];
  // The checksum line closes the file: lowercase hex, padded to eight digits, over every byte
  // before it.
  std::snprintf(line, sizeof line, "crc32 %08x\n", crc32(body));
  return body + line;
}

// The parameters let a case change the version or the first target's position while the rest stays
// as in the intact file.
std::string calibrationBody(const char* version = "1", const char* firstTarget = "10 10") {
  std::ostringstream body;
  body << "SondrelCalibration " << version << "\n"
       << "kind 0\ntargets 5\n"
       << "target 0 " << firstTarget << " 0 30 -0.4 -0.4 30 -0.4 -0.4\n"
       << "target 1 90 10 0 30 0.4 -0.4 30 0.4 -0.4\n"
       << "target 2 50 50 0 30 0 0 30 0 0\n"
       << "target 3 10 90 0 30 -0.4 0.4 30 -0.4 0.4\n"
       << "target 4 90 90 0 30 0.4 0.4 30 0.4 0.4\n"
       << "fit left 3 50 100 0 50 0 100\n"
       << "fit right none\n"
       << "bias left 0 0\nbias right 0 0\n";
  return body.str();
}

TEST_F(SondrelCalibrations, ADamagedCalibrationFileIsRefusedWithItsCode) {
  std::string intact = withChecksum(calibrationBody());
  std::string changedDigit = intact;
  // The first "0.4" lies in "-0.4" of target 0; its '0' becomes '7', so the body no longer matches
  // its checksum line.
  changedDigit[changedDigit.find("0.4")] = '7';
  struct Case {
    const char* what;
    std::string content;
    bool writeFile;
    int expected;
  };
  const Case cases[] = {
      {"intact", intact, true, 0},
      {"missing", "", false, Sondrel_ERROR_INVALID_PATH},
      {"empty", "", true, Sondrel_ERROR_INVALID_FILE},
      {"truncated", intact.substr(0, intact.size() - 30), true, Sondrel_ERROR_INVALID_FILE},
      {"a changed digit", changedDigit, true, Sondrel_ERROR_INVALID_FILE},
      {"unknown version", withChecksum(calibrationBody("2")), true, Sondrel_ERROR_INVALID_FILE},
      {"a target not of the layout", withChecksum(calibrationBody("1", "12 10")), true,
       Sondrel_ERROR_INVALID_FILE},
      {"no fit",
       withChecksum(
           calibrationBody().replace(calibrationBody().find("fit left 3"), 30, "fit left none")),
       true, Sondrel_ERROR_INVALID_FILE},
      {"garbage", withChecksum("hello\n"), true, Sondrel_ERROR_INVALID_FILE},
  };
  std::string file = path("test.cal");
  for (const Case& c : cases) {
    std::filesystem::remove(file);
    // The missing case writes nothing after the removal, so the path does not exist.
    if (c.writeFile) std::ofstream(file, std::ios::binary) << c.content;
    int calibration = -1;
    EXPECT_EQ(SondrelCalibration_Load(file.c_str(), &calibration), c.expected) << c.what;
    // On failure the id must keep the -1 it had before the call.
    EXPECT_EQ(calibration == -1, c.expected != 0) << c.what << ": the id is set only on success";
  }
  int calibration = -1;
  // A folder is refused as a path.
  EXPECT_EQ(SondrelCalibration_Load(folder_.c_str(), &calibration), Sondrel_ERROR_INVALID_PATH);
  // A FIFO nobody writes is refused at once, not waited on.
  const std::string fifo = path("fifo.cal");
  // A FIFO without a writer: an ordinary open for reading would block until one appears;
  // ReturnsWithin fails the test if the load takes more than 5 s.
  platform::testing::MakeHostilePath(platform::testing::HostileKind::Fifo, fifo, 0);
  int loaded = 0;
  ASSERT_TRUE(platform::testing::ReturnsWithin(
      [&] { loaded = SondrelCalibration_Load(fifo.c_str(), &calibration); },
      std::chrono::seconds(5), "loading a calibration that is a FIFO"));
  EXPECT_EQ(loaded, Sondrel_ERROR_INVALID_PATH);
  EXPECT_EQ(SondrelCalibration_Load(nullptr, &calibration), Sondrel_ERROR_INVALID_POINTER);

  // The intact file maps the left eye's vector (0, 0) to the centre.
  std::ofstream(file, std::ios::binary) << intact;
  ASSERT_EQ(SondrelCalibration_Load(file.c_str(), &calibration), 0);
  SondrelCalibrationScore score{};
  // Per the comment above, the left fit puts the centre target's vector at the centre, so its
  // score reads 0; the right eye's fit is "none" in the file, so it has no score.
  EXPECT_EQ(SondrelCalibration_GetScoring(calibration, 2, Sondrel_EYE_LEFT, &score), 0);
  EXPECT_FLOAT_EQ(score.xPercent, 0.0f);
  EXPECT_EQ(SondrelCalibration_GetScoring(calibration, 2, Sondrel_EYE_RIGHT, &score),
            Sondrel_ERROR_NOT_FOUND);
  EXPECT_EQ(SondrelDevice_ApplyCalibration(device_, calibration), 0);
}

TEST_F(SondrelCalibrations, SavingACalibrationWithoutAFitIsRefusedAndKeepsTheFile) {
  std::string file = path("kept.cal");
  std::string intact = withChecksum(calibrationBody());
  std::ofstream(file, std::ios::binary) << intact;
  int empty = 0;
  ASSERT_EQ(SondrelCalibration_Create(0, &empty), 0);
  // Refused without writing, so the existing file keeps the bytes compared below.
  EXPECT_EQ(SondrelCalibration_Save(file.c_str(), empty),
            Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED);
  std::ifstream in(file, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), intact);

  int loaded = 0;
  ASSERT_EQ(SondrelCalibration_Load(file.c_str(), &loaded), 0);
  // A path in a folder that does not exist gives INVALID_PATH.
  EXPECT_EQ(SondrelCalibration_Save(path("no/such/folder.cal").c_str(), loaded),
            Sondrel_ERROR_INVALID_PATH);
  EXPECT_EQ(SondrelCalibration_Save(path("copy.cal").c_str(), loaded), 0);
}

TEST_F(SondrelCalibrations, ASaveRemovesTheTemporaryFilesOfKilledWritersAndNothingElse) {
  int calibration = calibrated(Sondrel_CALIBRATION_5_TARGETS);
  const std::string file = path("user.cal");
  // A process that has ended: its pid names no running process until the system reuses it.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child);
  const std::string alive = std::to_string(::getpid());
  struct Entry {
    std::string name;
    bool kept;
  };
  // Only the two names of the form "user.cal.tmp<dead pid>-<digits>" are expected to go; each
  // other entry differs in one way: a live pid, another file, no number, a non-digit, no pid, an
  // extra dash.
  const Entry entries[] = {
      {"user.cal.tmp" + dead + "-0", false},
      {"user.cal.tmp" + dead + "-17", false},
      // A write of this process may be under way; its number lies far beyond those of the
      // saves this process makes itself, however many tests ran before in it.
      {"user.cal.tmp" + alive + "-999999999", true},
      {"other.cal.tmp" + dead + "-0", true},  // another file's, removed by its own saves
      {"user.cal.tmp" + dead, true},
      {"user.cal.tmp" + dead + "-1x", true},
      {"user.cal.tmpnotes", true},
      {"user.cal.tmp-" + dead + "-1", true},
  };
  for (const Entry& e : entries) std::ofstream(path(e.name)) << "half a calibration";
  ASSERT_EQ(::mkdir(path("user.cal.tmp" + dead + "-2").c_str(), 0755), 0);  // not a file: kept

  ASSERT_EQ(SondrelCalibration_Save(file.c_str(), calibration), 0);
  for (const Entry& e : entries) {
    EXPECT_EQ(std::filesystem::exists(path(e.name)), e.kept) << e.name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(path("user.cal.tmp" + dead + "-2")));
  int loaded = 0;
  // The save itself still left a loadable file.
  EXPECT_EQ(SondrelCalibration_Load(file.c_str(), &loaded), 0);
}

TEST_F(SondrelCalibrations, ARunOfInternalErrorsFromTheTestControlEndsWithAWorkingCalibrate) {
  // With CALIBRATE_ERRORS set, the device is taken from devices() again and started before
  // calibrating.
  simulate("CALIBRATE_ERRORS", "3");
  device_ = devices().at(0);
  ASSERT_EQ(SondrelDevice_Start(device_), 0);
  int calibration = newCalibration(Sondrel_CALIBRATION_9_TARGETS);
  // The first three Calibrate calls fail with INTERNAL_ERROR and the fourth succeeds, so each call
  // uses up one error.
  for (int call = 0; call < 3; ++call) {
    EXPECT_EQ(SondrelCalibration_Calibrate(calibration, 0, 500, false),
              Sondrel_ERROR_INTERNAL_ERROR)
        << "call " << call;
  }
  EXPECT_EQ(SondrelCalibration_Calibrate(calibration, 0, 500, false), 0);
}

TEST_F(SondrelCalibrations, BadCalibrationCallsGiveTheirDocumentedCodes) {
  int fresh = 0;
  ASSERT_EQ(SondrelCalibration_Create(0, &fresh), 0);
  int ready = newCalibration(Sondrel_CALIBRATION_5_TARGETS);
  // Starts nonzero so the check after the cases can see that a failed GetScoring wrote zero.
  SondrelCalibrationScore score{1, 1, 1};
  int status = 0;
  struct Case {
    const char* what;
    int result;
    int expected;
  };
  // Each call runs in order while the array is built, before any check; every case names the code
  // its call must give.
  const Case cases[] = {
      {"the front end's first initialize, of id 0",
       SondrelCalibration_Initialize(device_, 0, Sondrel_CALIBRATION_9_TARGETS),
       Sondrel_ERROR_INVALID_CALIBRATION_ID},
      {"kind 7", SondrelCalibration_Initialize(device_, fresh, 7), Sondrel_ERROR_INVALID_ARGUMENT},
      {"initialize for an unknown device", SondrelCalibration_Initialize(999, fresh, 0),
       Sondrel_ERROR_INVALID_DEVICE_ID},
      {"calibrate before initialize", SondrelCalibration_Calibrate(fresh, 0, 500, false),
       Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED},
      {"targets before initialize", SondrelCalibration_GetTargets(fresh, &status, nullptr),
       Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED},
      {"target 99", SondrelCalibration_Calibrate(ready, 99, 500, false),
       Sondrel_ERROR_INVALID_TARGET_ID},
      {"duration 0", SondrelCalibration_Calibrate(ready, 0, 0, false),
       Sondrel_ERROR_INVALID_DURATION},
      {"status of target -1", SondrelCalibration_GetStatus(ready, -1, &status),
       Sondrel_ERROR_INVALID_TARGET_ID},
      {"status into null", SondrelCalibration_GetStatus(ready, 0, nullptr),
       Sondrel_ERROR_INVALID_POINTER},
      {"score of eye 2", SondrelCalibration_GetScoring(ready, 0, 2, &score),
       Sondrel_ERROR_INVALID_ARGUMENT},
      {"score without data", SondrelCalibration_GetScoring(ready, 0, 0, &score),
       Sondrel_ERROR_NOT_FOUND},
      {"bias before finalize", SondrelCalibration_AddBias(ready, 0, 1.0f, 1.0f),
       Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED},
      {"finalize before initialize", SondrelCalibration_Finalize(fresh),
       Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED},
      {"apply an empty calibration", SondrelDevice_ApplyCalibration(device_, fresh),
       Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED},
      {"unknown calibration", SondrelCalibration_Cancel(0x02000099),
       Sondrel_ERROR_INVALID_CALIBRATION_ID},
      {"a settings id is no calibration", SondrelCalibration_Finalize(0x01000001),
       Sondrel_ERROR_INVALID_CALIBRATION_ID},
      {"copy of an unknown calibration", SondrelCalibration_Create(5, &status),
       Sondrel_ERROR_INVALID_CALIBRATION_ID},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
  // Both failing GetScoring calls above wrote into score, which must read zero afterwards.
  EXPECT_EQ(score.xPercent, 0.0f) << "a failed score reads zero";

  // Once the device is stopped, even an initialized calibration cannot collect.
  ASSERT_EQ(SondrelDevice_Stop(device_), 0);
  EXPECT_EQ(SondrelCalibration_Calibrate(ready, 0, 500, false), Sondrel_ERROR_DEVICE_NOT_STARTED);
}

TEST_F(SondrelCalibrations, TheEyeRadiusIsMeasuredFromTheGlintsAtTheDistanceGiven) {
  lookAt(50, 50);
  // The gaze settles on the centre before the glints are measured.
  std::this_thread::sleep_for(kGazeSettles);
  float left = 0, right = 0;
  ASSERT_EQ(SondrelDevice_CalibrateEyeRadius(device_, 65.0f, &left, &right), 0);
  // The simulated cornea has a 7.8 mm radius; the user sits at the 65 cm given.
  EXPECT_NEAR(left, 0.78, 0.08);
  EXPECT_NEAR(right, 0.78, 0.08);
  float nearerLeft = 0;
  ASSERT_EQ(SondrelDevice_CalibrateEyeRadius(device_, 45.0f, &nearerLeft, &right), 0);
  // Two results compared: the radius scales with the square of the distance given, 2025 / 4225 ≈
  // 0.479.
  EXPECT_NEAR(nearerLeft / left, (45.0 * 45.0) / (65.0 * 65.0), 0.01)
      << "a user taken to be nearer has a smaller cornea for the same glints";
}

}  // namespace
