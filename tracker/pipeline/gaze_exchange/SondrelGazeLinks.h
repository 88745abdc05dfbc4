// The frame results' links to the exchange library: the calibration engine's validity flags and
// interpolation (GazeCalibration), the client programs' output-line switches (OutputLinePort)
// and the click registration a client leaves for the tracker's clicks (ClickRegistrationSource).
// Camera register and port-expander writes go to the functions the program hands in (the camera
// layer's output-line writes); without them the lines are not driven.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "ClientSwitchReader.h"
#include "GazeCalibration.h"
#include "MouseInput.h"
#include "OutputLines.h"

namespace vistrel {

class SondrelGazeCalibration final : public GazeCalibration {
 public:
  bool LeftValid() override;
  bool RightValid() override;
  void InterpolateLeft(double x, double y, std::int32_t& xPix, std::int32_t& yPix) override;
  void InterpolateRight(double x, double y, std::int32_t& xPix, std::int32_t& yPix) override;
};

// GetCustomGPIO into `lines`.
bool ReadClientSwitches(ClientSwitchReader::Switches& lines);

// The client switches reach the frame thread through a ClientSwitchReader over GetCustomGPIO.
class SondrelOutputLinePort final : public OutputLinePort {
 public:
  // How long a frame waits for the switches at most; a read takes microseconds when no client
  // holds their guard.
  static constexpr std::chrono::milliseconds kClientSwitchWait{5};

  using RegisterWrite = std::function<void(std::uint32_t address, std::uint32_t value)>;
  using ExpanderWrite = std::function<void(std::uint8_t value)>;

  void SetCameraWrites(RegisterWrite registerWrite, ExpanderWrite expanderWrite) {
    registerWrite_ = std::move(registerWrite);
    expanderWrite_ = std::move(expanderWrite);
  }

  // The switches as ClientSwitchReader gives them, waiting at most kClientSwitchWait; true.
  bool ClientValues(bool& line1, bool& line2, bool& line3) override;
  void WriteCameraRegister(std::uint32_t address, std::uint32_t value) override {
    if (registerWrite_) registerWrite_(address, value);
  }
  void WritePortExpander(std::uint8_t value) override {
    if (expanderWrite_) expanderWrite_(value);
  }

 private:
  RegisterWrite registerWrite_;
  ExpanderWrite expanderWrite_;
  ClientSwitchReader switches_{
      [](ClientSwitchReader::Switches& lines) { return ReadClientSwitches(lines); }};
};

class SondrelClickRegistration final : public ClickRegistrationSource {
 public:
  ClickRegistration Read() override;
};

}  // namespace vistrel
