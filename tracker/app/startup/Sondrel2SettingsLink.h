// The settings load and save's link to the bound device library: the current device's eye radii
// and the saving of the binding's settings container.
#pragma once

#include "DeviceSettingsLink.h"

namespace vistrel {

class Sondrel2SettingsLink : public DeviceSettingsLink {
 public:
  std::optional<EyeRadii> ExportEyeRadii() override;
  void SaveSettingsContainer(const std::filesystem::path& file) override;
};

}  // namespace vistrel
