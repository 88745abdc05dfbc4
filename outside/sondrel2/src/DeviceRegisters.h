// The register file of one simulated device on its two buses: bus 0 (the camera's own
// registers: firmware version, image source, and the camera memory with the lens focal length
// and the user distance as float bits in cm) and bus 1 (the sensor). The firmware and camera
// memory registers are read-only; other registers keep what is written. Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

namespace sondrel2 {

class DeviceRegisters {
 public:
  // Factory values, then the presets of bus 0 from the test control.
  explicit DeviceRegisters(const std::map<std::uint32_t, std::uint32_t>& presets);

  // SondrelResult: 5 for an unknown bus, 15 for a register never written.
  int read(int bus, std::uint32_t address, std::uint32_t* value) const;
  // SondrelResult: 5 for an unknown bus, 14 for a read-only register.
  int write(int bus, std::uint32_t address, std::uint32_t value);
  // The low four bits of the image source register.
  std::uint32_t imageSource() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::uint32_t, std::uint32_t> buses_[2];
};

}  // namespace sondrel2
