// Display scale factors through the device-library binding's settings container.
#include "Sondrel2DisplayScaling.h"

#include "Sondrel2Binding.h"

namespace vistrel {

bool Sondrel2DisplayScaling::DeviceOpen() {
  // All three must hold: a bound binding, a nonzero device handle and a nonzero settings
  // container. The other methods use these handles without checking them again.
  return binding_.isBound() && binding_.device() != 0 && binding_.SettingsContainer() != 0;
}

std::int32_t Sondrel2DisplayScaling::DeviceImageWidthPix() {
  SondrelDeviceInfo info{};
  // A nonzero return from the library counts as failure and gives width 0.
  if (binding_.entries().SondrelDevice_GetInfo(binding_.device(), &info) != 0) return 0;
  return info.sensorWidthPix;
}

void Sondrel2DisplayScaling::SetScaleFactor(float factor) {
  const Sondrel2Entries& e = binding_.entries();
  const int settings = binding_.SettingsContainer();
  // Both factors get the same value, and only ImportSettings hands the container's values to the
  // device. The return codes of these three calls are ignored.
  e.SondrelSettings_SetValueFloat(settings, "DeviceDownsampleScaleFactor", factor);
  e.SondrelSettings_SetValueFloat(settings, "DeviceDisplayWindowScaleFactor", factor);
  e.SondrelDevice_ImportSettings(binding_.device(), settings);
}

float Sondrel2DisplayScaling::ReadScaleFactor() {
  float factor = 0.0f;
  const int settings = binding_.SettingsContainer();
  // Only the downsample factor is read back; a failed read gives 0.
  if (binding_.entries().SondrelSettings_GetValueFloat(settings, "DeviceDownsampleScaleFactor",
                                                       &factor) != 0) {
    return 0.0f;
  }
  return factor;
}

}  // namespace vistrel
