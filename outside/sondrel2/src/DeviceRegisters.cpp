// The register file of one simulated device.
#include "DeviceRegisters.h"

#include <bit>

#include "sondrel2/SondrelTypes.h"

namespace sondrel2 {
namespace {

constexpr std::uint32_t kFactoryFirmware = 0x02030105;  // 2.3.1.5
constexpr float kFactoryLensCm = 1.6f;
constexpr float kFactoryDistanceCm = 65.0f;
constexpr std::uint32_t kSensorChipId = 0x3000;

// Only these three bus-0 registers refuse writes, and nothing on bus 1 does; the constructor fills
// the map directly, so this check does not apply to it.
bool isReadOnly(int bus, std::uint32_t address) {
  return bus == Sondrel_BUS_AXI &&
         (address == kSondrelRegisterFirmwareVersion ||
          address == kSondrelRegisterLensFocalLength || address == kSondrelRegisterUserDistance);
}

}  // namespace

// Factory values are written first and the presets after them, so a preset overrides any factory
// value, including the read-only ones.
DeviceRegisters::DeviceRegisters(const std::map<std::uint32_t, std::uint32_t>& presets) {
  auto& axi = buses_[Sondrel_BUS_AXI];
  axi[kSondrelRegisterFirmwareVersion] = kFactoryFirmware;
  axi[kSondrelRegisterImageSource] = kSondrelImageSourceCamera;
  axi[kSondrelRegisterLensFocalLength] = std::bit_cast<std::uint32_t>(kFactoryLensCm);
  axi[kSondrelRegisterUserDistance] = std::bit_cast<std::uint32_t>(kFactoryDistanceCm);
  // The sensor bus starts out holding this single register.
  buses_[Sondrel_BUS_I2C][kSensorChipId] = 0x2770;
  for (const auto& [address, value] : presets) axi[address] = value;
}

int DeviceRegisters::read(int bus, std::uint32_t address, std::uint32_t* value) const {
  // Both read and write check the bus first, because buses_ has only two maps and any other index
  // would fall outside it.
  if (bus != Sondrel_BUS_AXI && bus != Sondrel_BUS_I2C) return Sondrel_ERROR_INVALID_ARGUMENT;
  std::lock_guard lock(mutex_);
  auto found = buses_[bus].find(address);
  // find is used rather than operator[], so a read never creates a register; an address that was
  // never set returns NOT_FOUND.
  if (found == buses_[bus].end()) return Sondrel_ERROR_NOT_FOUND;
  *value = found->second;
  return Sondrel_ERROR_OK;
}

int DeviceRegisters::write(int bus, std::uint32_t address, std::uint32_t value) {
  if (bus != Sondrel_BUS_AXI && bus != Sondrel_BUS_I2C) return Sondrel_ERROR_INVALID_ARGUMENT;
  // The read-only check uses no shared state, so it runs before the lock is taken.
  if (isReadOnly(bus, address)) return Sondrel_ERROR_NOT_SUPPORTED;
  std::lock_guard lock(mutex_);
  // operator[] creates the register when it is missing, so any writable address becomes readable
  // once it has been written.
  buses_[bus][address] = value;
  return Sondrel_ERROR_OK;
}

std::uint32_t DeviceRegisters::imageSource() const {
  std::lock_guard lock(mutex_);
  // at() always finds this register, because the constructor sets it and nothing removes entries;
  // only the low four bits are returned, so a stored 0x25 reads back as 5.
  return buses_[Sondrel_BUS_AXI].at(kSondrelRegisterImageSource) & 0xF;
}

}  // namespace sondrel2
