// The one route to a user's calibrations: whichever way a calibration is saved or loaded (the
// Calibrate command, the bias click of the update dialog, the ring's messages, start-up, the
// settings sheet and its Calibration page), it names the user's two files and the tracker's
// tag the same way; and the set-up the options give a calibration.
#include "UserCalibrations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FakeCalibrationEngine.h"
#include "CalibrateCommand.h"
#include "CalibrationBias.h"

namespace vistrel {
namespace {

// The main dialog whose own calibration screen finishes.
class FinishingMainDialog : public CalibrateCommandHost {
 public:
  // Refuses to start any program, and the own screen always reports finished.
  bool StartProgram(const std::filesystem::path&) override { return false; }
  int RunCalibrationScreen(const CalibrationSetup&) override { return kCalibrationFinished; }
  void CalibrationAccepted() override {}
  void CalibrationNotSaved(const std::filesystem::path&) override {}
};

// Each route gets a fresh fake engine and recording device files, so every count below belongs to
// that route alone.
TEST(UserCalibrationsTest, EveryRouteNamesTheUsersFilesAndTheTrackersTag) {
  using Route = std::function<void(const UserCalibrations&, CalibrationEngine&)>;
  const struct {
    const char* name;
    Route route;
    // True for routes that must leave the device library's files untouched, false for routes that
    // also load or save its file beside the tracker's.
    bool own;  // the tracker's file only, never the device library's
  } routes[] = {
      {"Calibrate command",
       [](const UserCalibrations& calibrations, CalibrationEngine&) {
         CalibrateCommandSettings settings;
         settings.user = "Ann";
         FinishingMainDialog dialog;
         RunCalibrateCommand(settings, CalibrationStartMode::kRemoteMessage, calibrations, dialog);
       },
       false},
      {"bias click of the update dialog",
       [](const UserCalibrations& calibrations, CalibrationEngine& engine) {
         ApplyBiasClick(engine, {101, 100}, {100, 100}, calibrations, "Ann");
       },
       true},
      {"start-up, the sheet's Apply and the page's scores",
       [](const UserCalibrations& calibrations, CalibrationEngine&) { calibrations.Load("Ann"); },
       false},
      {"the page's Calibrate", [](const UserCalibrations& c, CalibrationEngine&) { c.Save("Ann"); },
       false},
      {"ring message 14", [](const UserCalibrations& c, CalibrationEngine&) { c.SaveOwn("Ann"); },
       true},
      {"ring message 15", [](const UserCalibrations& c, CalibrationEngine&) { c.LoadOwn("Ann"); },
       true},
  };
  // Both names are built from the folder "/data" given to UserCalibrations and the user Ann.
  const std::filesystem::path own = "/data/Calibration_Ann.cal";
  const std::filesystem::path device = "/data/SondrelCalibration_Ann.cal";
  for (const auto& r : routes) {
    test::FakeCalibrationEngine engine;
    test::RecordingDeviceFiles deviceFiles;
    const UserCalibrations calibrations("/data", engine, deviceFiles);
    r.route(calibrations, engine);

    // A route reads or writes exactly one tracker file, never both and never twice.
    EXPECT_EQ(engine.written.size() + engine.read.size(), 1u) << r.name;
    for (const auto& file : engine.written) EXPECT_EQ(file, own) << r.name;
    for (const auto& file : engine.read) EXPECT_EQ(file, own) << r.name;
    // Reads and writes must carry the same tag, 1017, so a file saved by one route loads through
    // any other.
    for (const std::int32_t tag : engine.writtenTags) EXPECT_EQ(tag, 1017) << r.name;
    for (const std::int32_t tag : engine.readTags) EXPECT_EQ(tag, 1017) << r.name;
    // An engine that wrote nothing means the route was a load, so the device's loads are checked;
    // otherwise its saves. For example, SaveOwn writes one file, so `saved` is checked and must be
    // empty.
    const auto& deviceFile = engine.written.empty() ? deviceFiles.loaded : deviceFiles.saved;
    EXPECT_EQ(deviceFile, r.own ? std::vector<std::filesystem::path>{}
                                : std::vector<std::filesystem::path>{device})
        << r.name;
    // Own-only routes touch no device file; the others touch exactly one, so a save route cannot
    // also load the device file.
    EXPECT_EQ(deviceFiles.loaded.size() + deviceFiles.saved.size(), r.own ? 0u : 1u) << r.name;
  }
}

TEST(UserCalibrationsTest, TheOptionsGiveTheEyesTheStyleAndTheTargetTime) {
  struct Case {
    std::int32_t eyesToProcess;
    bool left;
    bool right;
  };
  // EyesToProcess 0 means left only and 1 right only; 2 and the out-of-range 7 both give both
  // eyes.
  const Case cases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {7, true, true}};
  for (const Case& c : cases) {
    ProcessingOptions processing{};
    processing.Processing_EyesToProcess = c.eyesToProcess;
    const CalibrationSetup setup =
        UserCalibrations::SetupFrom({15, 2}, processing, CalibrationStartMode::kSettingsPage);
    EXPECT_EQ(setup.left, c.left) << "EyesToProcess " << c.eyesToProcess;
    EXPECT_EQ(setup.right, c.right) << "EyesToProcess " << c.eyesToProcess;
    EXPECT_EQ(setup.style, CalStyle_SixteenPoint);
    EXPECT_DOUBLE_EQ(setup.targetDurationMs, 1500.0);
    EXPECT_EQ(setup.mode, CalibrationStartMode::kSettingsPage);
  }
}

}  // namespace
}  // namespace vistrel
