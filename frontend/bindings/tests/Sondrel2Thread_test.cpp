// Device start-up against the device library stand-in and reduced copies of it: which library
// file is loaded, which device is used, the model flags, refused libraries, the timed start,
// firmware and camera memory, and the tracker application holding the device.
#include "Sondrel2Thread.h"

#include "ProgramSettings.h"
#include "Settings.h"
#include <chrono>

#include "DeviceThreadFixture.h"

namespace ravix {
namespace {

using DeviceStartUp = DeviceThreadTest;

// Only the library beside the program is present here, so it is the one loaded; with two devices
// listed, the second one listed is started.
TEST_F(DeviceStartUp, TheLibraryBesideTheProgramStartsTheLastDeviceListed) {
  simulate("DEVICES", "2");
  // The models are given per listed device and separated by a semicolon, so the second device
  // reports "Orrin, rev 2", the model expected below.
  simulate("MODEL", "Plain Cam;Orrin, rev 2");
  int ids[128];
  int count = 128;
  // Enumerating first learns the ids the simulation hands out, so the test can tell which of the
  // two devices the thread took.
  ASSERT_EQ(sim<SondrelDevice_Enumerate_t>("SondrelDevice_Enumerate")(&count, ids), 0);
  ASSERT_EQ(count, 2);
  makeThread();
  ASSERT_TRUE(thread_->isEyeTrackerStarted());
  EXPECT_EQ(thread_->libraryPath().toStdString(), standInPath().string());
  EXPECT_EQ(thread_->deviceId(), ids[1]);
  // The comma of the reported model comes back as a hyphen in the model name.
  EXPECT_EQ(thread_->getModelName(), "Orrin- rev 2");
  EXPECT_EQ(thread_->sensorWidth(), 1280);
  EXPECT_EQ(thread_->sensorHeight(), 1024);
  int status = -1;
  sim<SondrelDevice_GetStatus_t>("SondrelDevice_GetStatus")(ids[1], &status);
  EXPECT_EQ(status, Sondrel_DEVICE_RUNNING);
  // The same status variable is reused; the first device, never opened, must still report stopped.
  sim<SondrelDevice_GetStatus_t>("SondrelDevice_GetStatus")(ids[0], &status);
  EXPECT_EQ(status, Sondrel_DEVICE_STOPPED) << "only the device used is started";
  EXPECT_TRUE(notices_.warnings().isEmpty());
}

// The cases show that "Orrin" and "Big Tessik" models count as smart trackers and that the match
// is case-sensitive ("orrin lower" sets neither flag), while "ZeLt2" sets only the Zelt2 flag.
TEST_F(DeviceStartUp, TheModelNameSetsTheSmartTrackerAndZelt2Flags) {
  struct Case {
    const char* model;
    const char* name;
    bool smart;
    bool zelt2;
  } cases[] = {
      {"Orrin, rev 2", "Orrin- rev 2", true, false},
      {"Big Tessik 3", "Big Tessik 3", true, false},
      {"ZeLt2 Desk", "ZeLt2 Desk", false, true},
      {"orrin lower", "orrin lower", false, false},
  };
  for (const Case& c : cases) {
    simulate("MODEL", c.model);
    makeThread();
    EXPECT_EQ(thread_->getModelName(), c.name) << c.model;
    EXPECT_EQ(thread_->isSmartTracker(), c.smart) << c.model;
    EXPECT_EQ(thread_->isZelt2Model(), c.zelt2) << c.model;
    // The thread is destroyed before the simulation is reset, so each case starts a fresh thread
    // on a fresh device.
    thread_.reset();
    simReset();
  }
}

TEST_F(DeviceStartUp, TheRegistryPathIsLoadedAndALibraryWithoutOptionalEntriesServes) {
  const auto reduced = binFolder() / "libSondrel2WithoutOptional.so";
  useRegistryPath(reduced);
  // Taken before start-up to show that loading a library from another folder leaves the working
  // directory as it was.
  const auto workingDirectory = std::filesystem::current_path();
  makeThread();
  EXPECT_EQ(thread_->libraryPath().toStdString(), reduced.string());
  EXPECT_TRUE(thread_->isLibraryLoaded());
  EXPECT_TRUE(thread_->isEyeTrackerStarted());
  EXPECT_EQ(std::filesystem::current_path(), workingDirectory);
  // The missing eye-radius measurement is checked, not called.
  thread_->setCalibrationDistance(false);
  // Without the optional entry, both radii stay at zero instead of coming from the library.
  EXPECT_EQ(thread_->eyeRadiusLeft(), 0.0f);
  EXPECT_EQ(thread_->eyeRadiusRight(), 0.0f);
  EXPECT_TRUE(notices_.exitCodes().empty());
}

TEST_F(DeviceStartUp, ALibraryWithoutARequiredEntryIsRefusedAndEndsTheProgramWithAFailure) {
  useRegistryPath(binFolder() / "libSondrel2WithoutAddBias.so");
  makeThread();
  EXPECT_FALSE(thread_->isLibraryLoaded());
  EXPECT_FALSE(thread_->isEyeTrackerStarted());
  ASSERT_EQ(notices_.criticals().size(), 1);
  // The one critical notice names the missing entry.
  EXPECT_TRUE(notices_.criticals().at(0).contains("SondrelCalibration_AddBias"));
  ASSERT_EQ(notices_.exitCodes().size(), 1u);
  EXPECT_EQ(notices_.exitCodes().at(0), RavixExitCode::DeviceLibraryIncomplete);
  // Nothing of the refused library is called.
  thread_->initializeCalibration(9);
  EXPECT_TRUE(thread_->getCalibrationTargets().empty());
  EXPECT_FALSE(thread_->finalizeCalibration());
}

TEST_F(DeviceStartUp, ARegistryPathToNoFileFallsBackToTheLibraryBesideTheProgram) {
  useRegistryPath(folder_ / "nowhere" / "libSondrel2.so");
  makeThread();
  EXPECT_EQ(thread_->libraryPath().toStdString(), standInPath().string());
  EXPECT_TRUE(thread_->isEyeTrackerStarted());
}

// The simulated start takes 7 s, longer than the 5 s the thread waits for it.
TEST_F(DeviceStartUp, AStartThatHangsIsAbandonedAfterAboutFiveSeconds) {
  simulate("START_DELAY_MS", "7000");
  const auto begin = std::chrono::steady_clock::now();
  makeThread();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_FALSE(thread_->isEyeTrackerStarted());
  EXPECT_GE(seconds, 4.9) << "the start is given 5 s";
  EXPECT_LT(seconds, 6.5) << "a start of 7 s is not waited for";
  ASSERT_EQ(notices_.warnings().size(), 1);
  EXPECT_TRUE(notices_.warnings().at(0).contains("taking longer than"));
  // The abandoned start keeps the library loaded while it finishes, even with the thread gone.
  const int device = thread_->deviceId();
  thread_.reset();
  // Polls for up to 5 s until the device reports running: the abandoned start finished and the
  // simulation still answered after the thread was destroyed.
  waitFor(
      [&] {
        int status = -1;
        sim<SondrelDevice_GetStatus_t>("SondrelDevice_GetStatus")(device, &status);
        return status == Sondrel_DEVICE_RUNNING;
      },
      5000, "the abandoned start to finish");
}

TEST_F(DeviceStartUp, AStartAnsweringAnInternalErrorShowsTheSlowStartBox) {
  // A start answering result 10 gives the same warning as a start that hangs, and the device is
  // not counted as started.
  simulate("START_RESULT", "10");
  makeThread();
  EXPECT_FALSE(thread_->isEyeTrackerStarted());
  ASSERT_EQ(notices_.warnings().size(), 1);
  EXPECT_TRUE(notices_.warnings().at(0).contains("taking longer than"));
}

TEST_F(DeviceStartUp, TheDeviceIsNotOpenedWhileTheTrackerApplicationHoldsIt) {
  // With partial integration the library is loaded but the device is left closed, so it stays
  // stopped.
  setup_.partialIntegration = true;
  makeThread();
  EXPECT_TRUE(thread_->isLibraryLoaded());
  EXPECT_FALSE(thread_->isEyeTrackerStarted());
  int status = -1;
  sim<SondrelDevice_GetStatus_t>("SondrelDevice_GetStatus")(thread_->deviceId(), &status);
  EXPECT_EQ(status, Sondrel_DEVICE_STOPPED);
}

TEST_F(DeviceStartUp, FirmwareAndCameraMemoryAreReadAndTheLensUpdatesTheSettings) {
  simulate("REGISTERS", "0xB9000004=0x01020304,0xFCF80018=1.6,0xFCF8001C=70.9");
  struct Case {
    const char* storedLens;
    bool written;
  } cases[] = {{"1.6", false}, {"1.5", true}};
  for (const Case& c : cases) {
    {
      Settings profile;
      profile.clear();
      profile.setValue("Orrin/LensFocalLength", c.storedLens);
      profile.setValue("EyeTracker/distance", 60);
    }
    makeThread();
    ASSERT_TRUE(thread_->isEyeTrackerStarted()) << c.storedLens;
    EXPECT_EQ(thread_->firmwareVersionText(), "1.2.3.4");
    EXPECT_EQ(thread_->getDeviceText(), "16 mm lens, 70.9 cm") << c.storedLens;
    Settings profile;
    Settings system(organisationFallbackFile(systemSettingsFile()));
    const QStringList messages = thread_->takeList();
    EXPECT_TRUE(thread_->takeList().isEmpty()) << "the messages are handed over once";
    if (c.written) {
      EXPECT_EQ(profile.value("Orrin/LensFocalLength").toString(), "1.6");
      EXPECT_EQ(system.value("Orrin/LensFocalLength").toString(), "1.6");
      // The 70.9 cm reading is read back as distance 70 in both the profile and the system
      // settings.
      EXPECT_EQ(profile.value("EyeTracker/distance").toInt(), 70);
      EXPECT_EQ(system.value("EyeTracker/distance").toInt(), 70);
      // One message per value written: the lens and the distance.
      EXPECT_EQ(messages.size(), 2);
    } else {
      EXPECT_EQ(profile.value("EyeTracker/distance").toInt(), 60);
      EXPECT_FALSE(system.contains("Orrin/LensFocalLength"));
      EXPECT_TRUE(messages.isEmpty());
    }
    thread_.reset();
    simReset();
  }
}

}  // namespace
}  // namespace ravix
