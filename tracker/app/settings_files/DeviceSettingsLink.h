// What the settings load and save need from the outside device library while it is bound: the
// device's own eye radii and the saving of the library's settings container. The device-library
// binding implements it; while the library is not bound there is no link at all.
#pragma once

#include <filesystem>
#include <optional>

namespace vistrel {

// The device's eye radii; a radius the device does not report is nullopt.
struct EyeRadii {
  std::optional<double> left;
  std::optional<double> right;
};

class DeviceSettingsLink {
 public:
  virtual ~DeviceSettingsLink() = default;

  // Lets the current device export "DeviceImageProcessingEyeRadiusLeft" and
  // "DeviceImageProcessingEyeRadiusRight"; nullopt when the export fails.
  virtual std::optional<EyeRadii> ExportEyeRadii() = 0;

  // Saves the library's settings container to the file, when a container exists; a save the
  // library cannot make is logged.
  virtual void SaveSettingsContainer(const std::filesystem::path& file) = 0;
};

}  // namespace vistrel
