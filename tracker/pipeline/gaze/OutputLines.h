// The camera's three output lines, which tell outside hardware whether each eye is found, or
// carry switches that client programs set (GetCustomGPIO). FlyCapture cameras take the lines as
// registers, the Sumix camera (device kind 7) as one byte of its port expander; a line is
// written only when its value changes.
//
// Threads: frame thread only.
#pragma once

#include <array>
#include <cstdint>

namespace vistrel {

// What the output lines need from the exchange library and the camera.
class OutputLinePort {
 public:
  virtual ~OutputLinePort() = default;
  // The client programs' three switches; false when they cannot be read (they are then off).
  virtual bool ClientValues(bool& line1, bool& line2, bool& line3) = 0;
  virtual void WriteCameraRegister(std::uint32_t address, std::uint32_t value) = 0;
  virtual void WritePortExpander(std::uint8_t value) = 0;
};

class OutputLines {
 public:
  static constexpr std::uint32_t kLineRegisters[3] = {0x1120, 0x1130, 0x1140};
  static constexpr std::uint32_t kLineOn = 0x80010001;
  static constexpr std::uint32_t kLineOff = 0x80010000;

  // sources: Camera_GPIO_1..3 (OutputLineSource: the left eye's found flag, the right's, or
  // else the client's value, or off on the port expander).
  void Update(OutputLinePort& port, bool portExpander, const std::array<std::int32_t, 3>& sources,
              bool leftFound, bool rightFound);

 private:
  std::array<bool, 3> previous_{};
  std::uint8_t lastExpanderValue_ = 0;
};

}  // namespace vistrel
