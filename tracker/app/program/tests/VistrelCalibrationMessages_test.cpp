// A client program calibrates a running Vistrel (its own image processing on the simulated
// camera, the simulated user looking steadily at one point) through the exchange library's
// request box, and Vistrel serves the client's ring messages: the calibration applied under a
// record id is saved into the user's calibration file (message 14), and opening that id loads it
// again (message 15) within the client's wait, also after Vistrel was restarted; an id the file
// does not hold is answered as not found and leaves no valid calibration. This test is the
// client: it has its own shared block (its process id as prefix, which Vistrel inherits).
// Another program's remote messages: calibrate sent again and again opens one calibration
// screen, and end ends the program from that screen, keeping what changed meanwhile.
#include <SondrelAPI.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempDataFolder.h"
#include "VistrelProcess.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace vistrel {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t kRecordId = 42;

// Asks `request` until it answers something else than a failed request (Vistrel may still be
// starting its frames) or 30 s have passed; the last answer.
template <typename Request>
std::int32_t AskUntilServed(Request request) {
  const auto giveUp = Clock::now() + std::chrono::seconds(30);
  std::int32_t result = request();
  while (result == CalEx_RequestFailed && Clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    result = request();
  }
  return result;
}

// A whole five-target calibration as a client runs it, applied under kRecordId; the result of
// the first step that failed, or of the apply.
std::int32_t CalibrateAndApply() {
  std::int32_t result = AskUntilServed([] { return InitializeCalibrationEx(kRecordId); });
  if (result != CalEx_Ok) return result;
  for (int target = 0; target < 5; ++target) {
    std::int32_t x = 0, y = 0, index = -1;
    result = GetNewTargetPositionEx(&x, &y, &index);
    if (result != CalEx_Ok) return result;
    // The simulated user blinks now and then: a target without eyes is done again.
    for (int attempt = 0; attempt < 5; ++attempt) {
      result = CalibrateEx(index);
      if (result == CalEx_Ok) break;
    }
    if (result != CalEx_Ok) return result;
  }
  std::int32_t x = 0, y = 0, index = -1;
  result = GetNewTargetPositionEx(&x, &y, &index);
  if (result != CalEx_NoTargetsRemaining) return 100 + result;
  return ApplyCalibrationEx();
}

class VistrelCalibrationMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SONDREL2_SIM_DEVICES", "0", 1);
    setenv("EYESIM_SCENARIO", "still", 1);
    ASSERT_TRUE(test::PrepareSimulatedCameraData());
    ASSERT_TRUE(display_.isOpen()) << "needs $DISPLAY";
  }
  void TearDown() override {
    unsetenv("EYESIM_SCENARIO");
    if (vistrel_.state() != QProcess::NotRunning) {
      vistrel_.kill();
      vistrel_.waitForFinished(5000);
    }
  }

  void Start() {
    window_ = test::StartVistrel(vistrel_, display_);
    ASSERT_NE(window_, platform::kNoWindow) << "Vistrel's main window did not appear";
  }
  void End() {
    ASSERT_TRUE(test::EndVistrel(vistrel_, display_, window_))
        << "Vistrel did not end on the end message";
  }

  test::TempDataFolder data_;
  platform::X11Display display_;
  QProcess vistrel_;
  platform::WindowId window_ = platform::kNoWindow;
};

TEST_F(VistrelCalibrationMessagesTest,
       AClientsAppliedCalibrationIsSavedUnderItsIdAndOpensAgainAfterARestart) {
  const auto file = data_.path() / "Morvane" / "Vistrel" / "Calibration_Ann.cal";
  Start();
  ASSERT_TRUE(SetCalibrationOptions(3, 0)) << "five targets of 300 ms";
  ASSERT_EQ(CalibrateAndApply(), CalEx_Ok);
  ASSERT_TRUE(Calibrate_CurrentLeftValid() || Calibrate_CurrentRightValid());
  const double leftMm = Calibrate_CurrentLeftScore();
  const double rightMm = Calibrate_CurrentRightScore();
  EXPECT_TRUE(
      test::pollUntil([&] { return std::filesystem::exists(file); }, std::chrono::seconds(10)))
      << "message 14 did not have the calibration saved in the user's file";

  // Another id is not in the file: not found, and no valid calibration is left applied.
  const auto asked = Clock::now();
  EXPECT_EQ(OpenCalibrationEx(kRecordId + 1), CalEx_CalibrationNotFound);
  EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(2000)) << "within the client's wait";
  EXPECT_FALSE(Calibrate_CurrentLeftValid());
  EXPECT_FALSE(Calibrate_CurrentRightValid());
  EXPECT_EQ(Calibrate_CurrentLeftScore(), 1000.0);
  EXPECT_EQ(Calibrate_CurrentRightScore(), 1000.0);

  // The saved id restores the calibration.
  EXPECT_EQ(OpenCalibrationEx(kRecordId), CalEx_Ok);
  EXPECT_TRUE(Calibrate_CurrentLeftValid() || Calibrate_CurrentRightValid());
  EXPECT_EQ(Calibrate_CurrentLeftScore(), leftMm);
  EXPECT_EQ(Calibrate_CurrentRightScore(), rightMm);
  End();

  // After a restart the record is still in the file.
  Start();
  EXPECT_EQ(AskUntilServed([] { return OpenCalibrationEx(kRecordId); }), CalEx_Ok);
  EXPECT_EQ(Calibrate_CurrentLeftScore(), leftMm);
  EXPECT_EQ(Calibrate_CurrentRightScore(), rightMm);
  End();
}

// A viewable top-level window titled "Vistrel" other than the main window `main`: a notice.
bool NoticeShown(platform::X11Display& display, platform::WindowId main) {
  for (const platform::WindowId window : platform::topLevelWindows(display)) {
    if (window == main || platform::windowTitle(display, window) != "Vistrel") continue;
    const auto placement = platform::windowPlacement(display, window);
    if (placement && placement->viewable) return true;
  }
  return false;
}

// A client's calibration that the user's file cannot take (a folder where it is written before it
// takes the file's name, as a full disk fails the write) is in force all the same, and the person
// is told on the screen and in Log.txt, naming the file.
TEST_F(VistrelCalibrationMessagesTest,
       AClientsAppliedCalibrationTheFileCannotTakeStaysInUseAndIsToldToThePerson) {
  const auto folder = data_.path() / "Morvane" / "Vistrel";
  const auto file = folder / "Calibration_Ann.cal";
  std::filesystem::create_directories(folder / "Calibration_Ann.cal.tmp");
  Start();
  ASSERT_TRUE(SetCalibrationOptions(3, 0)) << "five targets of 300 ms";
  ASSERT_EQ(CalibrateAndApply(), CalEx_Ok);
  EXPECT_TRUE(Calibrate_CurrentLeftValid() || Calibrate_CurrentRightValid());

  const std::string told = "The calibration is in use but could not be saved in " + file.string();
  const auto logText = [&] {
    std::ifstream in(folder / "Log.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_TRUE(test::pollUntil(
      [&] { return NoticeShown(display_, window_) && logText().find(told) != std::string::npos; },
      std::chrono::seconds(15)))
      << "waited 15 s for the notice on the screen and \"" << told << "\" in Log.txt:\n"
      << logText();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(Calibrate_CurrentLeftValid() || Calibrate_CurrentRightValid())
      << "the calibration is no longer in use";
  End();
}

// The viewable top-level windows that cover the whole screen (the calibration screen).
int FullScreenWindows(platform::X11Display& display) {
  return static_cast<int>(
      test::ViewableWindowsOfSize(display, Display_GetSizeXPix(), Display_GetSizeYPix()).size());
}

// The value of the setting line "[key] = value" in the settings file, or "" when it has none.
std::string SettingsValue(const std::filesystem::path& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  const std::string start = "[" + key + "]";
  while (std::getline(in, line)) {
    if (line.rfind(start, 0) != 0) continue;
    std::istringstream rest(line.substr(start.size()));
    std::vector<std::string> words;
    for (std::string word; rest >> word;) words.push_back(word);
    return words.empty() ? std::string() : words.back();
  }
  return {};
}

TEST_F(VistrelCalibrationMessagesTest,
       RepeatedRemoteCalibrateOpensOneScreenAndTheEndMessageEndsTheProgramFromIt) {
  Start();
  const auto post = [&](std::uint32_t n) {
    return platform::postWindowMessage(display_, window_, {platform::kAppMessageBase + n, 0, 0});
  };
  // A change the running tracker takes over from the option records (as from its settings
  // sheet): it must be in the user's settings file after the end.
  ASSERT_TRUE(SetCalibrationOptions(37, 0));
  // A client reads the options-changed flag without taking it; the tracker's frame thread takes
  // it when it pulls the records.
  bool pulled = false;
  ASSERT_TRUE(test::pollUntil(
      [&] {
        pulled = pulled || !GetOptionsChangedFlag();
        return pulled;
      },
      std::chrono::seconds(30)))
      << "waited 30 s for the tracker to pull the changed options";

  for (int i = 0; i < 10; ++i) ASSERT_EQ(post(6), platform::X11Result::Ok);
  ASSERT_TRUE(
      test::pollUntil([&] { return FullScreenWindows(display_) >= 1; }, std::chrono::seconds(15)))
      << "the remote calibrate opened no calibration screen";
  ASSERT_TRUE(test::AwaitRemoteMessagesHandled(display_, window_))
      << "waited 15 s for Vistrel to handle the other nine calibrate requests";
  EXPECT_EQ(FullScreenWindows(display_), 1) << "more than one calibration screen opened";

  ASSERT_EQ(post(9), platform::X11Result::Ok);
  EXPECT_TRUE(vistrel_.waitForFinished(30000))
      << "Vistrel did not end on the end message while its calibration screen was open";
  EXPECT_EQ(vistrel_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(vistrel_.exitCode(), 0);
  const auto settings = data_.path() / "Morvane" / "Vistrel" / "Settings_Ann.txt";
  EXPECT_EQ(SettingsValue(settings, "Calibration_TargetTime"), "37")
      << "the end did not save the settings";
}

}  // namespace
}  // namespace vistrel
