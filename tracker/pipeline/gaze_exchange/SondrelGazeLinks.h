// The frame results' links to the exchange library: the calibration engine's validity flags and
// interpolation (GazeCalibration), the client programs' output-line switches (OutputLinePort)
// and the click registration a client leaves for the tracker's clicks (ClickRegistrationSource).
// Camera register and port-expander writes go to the functions the program hands in (the camera
// layer's output-line writes); without them the lines are not driven.
#pragma once

#include <cstdint>
#include <functional>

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

// The client switches as GetCustomGPIO gives the tracker (the process marked internal, as
// CreateNamedMutex marks it): the last set a client stored, read without waiting for their guard,
// so a client stopped while setting them never slows a frame.
class SondrelOutputLinePort final : public OutputLinePort {
 public:
  using RegisterWrite = std::function<void(std::uint32_t address, std::uint32_t value)>;
  using ExpanderWrite = std::function<void(std::uint8_t value)>;

  void SetCameraWrites(RegisterWrite registerWrite, ExpanderWrite expanderWrite) {
    registerWrite_ = std::move(registerWrite);
    expanderWrite_ = std::move(expanderWrite);
  }

  // The switches; all off when the exchange block is not mapped. True.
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
};

class SondrelClickRegistration final : public ClickRegistrationSource {
 public:
  ClickRegistration Read() override;
};

}  // namespace vistrel
