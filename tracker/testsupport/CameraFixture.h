// Test fixture of the camera layer tests: a private data folder with the tracker log in it, a
// private IPC prefix (the simulated cameras' control channel is a named section), the simulated
// world chosen per test through EYESIM_CAMERAS and SONDREL2_SIM_DEVICES, an unbound device
// library whose simulated world starts afresh, and a camera layer with the options and stored
// choice of the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "CVideoCap.h"
#include "Log.h"
#include "OwnIpcPrefix.h"
#include "Sondrel2Binding.h"
#include "TempDataFolder.h"
#include "platform/Library.h"

namespace vistrel::test {

// The options a freshly installed tracker starts with, as far as the camera layer reads them.
inline LiveOptions CameraTestOptions() {
  LiveOptions o{};
  o.processing.Processing_EnableCapture = true;
  o.processing.Processing_EnableProcessing = true;
  o.camera.Camera_BusBandwidthPercentage = 80;
  o.camera.Camera_ImageROIPercentage = 26;
  o.camera.Camera_GainMethod = 1;
  o.camera.Camera_GainValue = 30.0;
  o.CustomParams_CustomWidth = 1360;
  o.CustomParams_CustomHeight = 512;
  o.CustomParams_ExposureMs = 10.0;
  o.CustomParams_Binning = 1;
  o.CustomParams_FullFrameBandwidth = 96;
  o.CustomParams_TrackingFrameBandwidth = 96;
  return o;
}

class CameraFixture : public ::testing::Test {
 protected:
  CameraFixture() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string prefix =
        "t" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name() + "_";
    ::setenv("MORVANE_IPC_PREFIX", platform::testing::runPrefixFollowedBy(prefix).c_str(), 1);
    ::setenv("SONDREL2_SIM_START_DELAY_MS", "0", 1);
    ::unsetenv("SONDREL2_SIM_DEVICES");
    ProcessLog().SetFolder(folder_.path());
    LogMessage("First Line");
    ProcessSondrel2().Unbind();
    ResetDeviceLibrary();
  }
  ~CameraFixture() override {
    camera_.reset();
    ProcessSondrel2().Unbind();
    ::unsetenv("EYESIM_CAMERAS");
  }

  // Binds the device library, as the tracker does, with `devices` simulated devices.
  static bool BindSimulatedDevices(const char* devices) {
    ::setenv("SONDREL2_SIM_DEVICES", devices, 1);
    ResetDeviceLibrary();
    return BindSondrel2();
  }

  // Once a thread has taken a frame from it the device library stays loaded after it is unbound,
  // with its devices and the simulated world it read from the environment at its first use; an
  // earlier test in the same process would leave them to this one. The library's own test
  // control forgets them and reads the environment again.
  static void ResetDeviceLibrary() {
    const platform::Library library = platform::Library::load(Sondrel2LibraryFile().string());
    if (auto* reset = library.function<int()>("SondrelSim_Reset")) reset();
  }

  // A new camera layer for the simulated cameras (created after the test set them up).
  CVideoCap& Camera(const std::string& cameras, bool hidden = true) {
    ::setenv("EYESIM_CAMERAS", cameras.c_str(), 1);
    camera_ = std::make_unique<CVideoCap>();
    CameraEnvironment environment;
    environment.options = &options_;
    environment.stored = &stored_;
    environment.hidden = hidden;
    camera_->SetEnvironment(std::move(environment));
    return *camera_;
  }

  // Stores the row as the chosen camera, as the video hardware configuration does.
  void StoreChoice(int row) {
    stored_.CurrentDevID = row;
    stored_.CurrentDevName = camera_->table()[row].description;
    stored_.FOVXMM = 165.0;
    stored_.FOVYMM = 123.75;
  }

  // The tracker log so far.
  std::string Log() const { return ReadFileBytes(folder_ / "Log.txt"); }

  TempDataFolder folder_;
  LiveOptions options_ = CameraTestOptions();
  VideoCapSettings stored_;
  std::unique_ptr<CVideoCap> camera_;
};

}  // namespace vistrel::test
