// The FlyCapture cameras (device kind 3) behind the camera layer: the camera search with its
// set-up of shutter, output lines, custom image mode and embedded frame information, the choice
// of the table row by model and sensor, the grab with its repeated-frame and embedded-position
// checks, the frame window through the custom image mode, strobe, gain and stop.
//
// Threads: as CVideoCap.
#pragma once

#include <cstdint>

#include "CameraBackend.h"
#include "FlyCaptureLibrary.h"

namespace vistrel {

class FlyCaptureCamera final : public CameraBackend {
 public:
  explicit FlyCaptureCamera(CameraLayerState& state) : CameraBackend(state) {}
  ~FlyCaptureCamera() override;

  // Finds the one FlyCapture camera on the bus, sets it up and selects its row; false (logged)
  // when there is none, more than one, or it fails or matches no row.
  bool Initialize();

  bool Connect(int index) override;
  bool Stop(int index) override;
  GrabOutcome Grab() override;
  bool Place() override;
  std::uint32_t SerialNumber() const override {
    return static_cast<std::uint32_t>(info_.serialNumber);
  }
  bool ApplyStrobe(int index) override;
  bool ApplyGainMethod(int index) override;
  void ApplyAutoGain(double gainPercent) override;
  void WriteOutputLineRegister(std::uint32_t address, std::uint32_t value) override;

 protected:
  bool ApplyWindow(int index) override;
  bool ApplyWindowPosition() override;

 private:
  bool InitializeSteps();
  bool ChooseRow();
  bool SetUpEmbeddedInfo();
  void DestroyContext();
  bool SetGain(double gainDb, bool automatic);
  bool SetRegister(unsigned long address, unsigned long value);

  FlyCaptureLibrary fly_;
  FlyCaptureContext context_ = nullptr;
  bool contextCreated_ = false;
  FlyCaptureInfoEx info_{};
  FlyCaptureImage lastImage_{};
  FlyCaptureImageWindow previousImageWindow_{};
  bool hasPreviousImageWindow_ = false;
  bool strobe_ = true;  // the cameras drive a strobe output
  bool embeddedPosition_ = false;
  bool embeddedConfirmed_ = false;
  bool embeddedTopsZero_ = true;
  bool clampLogged_ = false;
  bool firstRateCall_ = true;
};

}  // namespace vistrel
