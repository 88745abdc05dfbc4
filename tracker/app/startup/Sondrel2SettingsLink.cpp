// Eye radii and settings container through the device-library binding.
#include "Sondrel2SettingsLink.h"

#include <string>

#include "Log.h"
#include "Sondrel2Binding.h"

namespace vistrel {
namespace {

// The device registers and later reads the radii under these exact names, so the text passed to
// AddSetting and to ReadDouble must stay identical.
constexpr const char* kLeftRadius = "DeviceImageProcessingEyeRadiusLeft";
constexpr const char* kRightRadius = "DeviceImageProcessingEyeRadiusRight";

// A nonzero result from the getter gives nullopt, so one radius can be missing while the other is
// present; the 0.0 is never returned on failure.
std::optional<double> ReadDouble(const Sondrel2Entries& entries, int settings, const char* name) {
  double value = 0.0;
  if (entries.SondrelSettings_GetValueDouble(settings, name, &value) != 0) return std::nullopt;
  return value;
}

}  // namespace

// Gives nullopt when no device library is bound, when the container cannot be created, or when the
// export fails. Both settings are added before the export so that the device fills them in.
std::optional<EyeRadii> Sondrel2SettingsLink::ExportEyeRadii() {
  Sondrel2Binding& binding = ProcessSondrel2();
  if (!binding.isBound()) return std::nullopt;
  const Sondrel2Entries& entries = binding.entries();
  int settings = 0;
  if (DeviceLib_CreateSettings(&settings) != 0) return std::nullopt;
  entries.SondrelSettings_AddSetting(settings, kLeftRadius, Sondrel_TYPE_FLOAT64);
  entries.SondrelSettings_AddSetting(settings, kRightRadius, Sondrel_TYPE_FLOAT64);
  if (entries.SondrelDevice_ExportSettings(binding.device(), settings) != 0) return std::nullopt;
  return EyeRadii{ReadDouble(entries, settings, kLeftRadius),
                  ReadDouble(entries, settings, kRightRadius)};
}

// Does nothing when unbound or when the binding has no container (0). A failed write is only
// logged; the caller is not told.
void Sondrel2SettingsLink::SaveSettingsContainer(const std::filesystem::path& file) {
  Sondrel2Binding& binding = ProcessSondrel2();
  if (!binding.isBound()) return;
  const int settings = binding.SettingsContainer();
  if (settings == 0) return;
  const int result = binding.entries().SondrelSettings_Save(file.c_str(), settings);
  if (result != 0) {
    LogMessage("**** Device settings file cannot be written: " + file.string() + " (result " +
               std::to_string(result) + ")");
  }
}

}  // namespace vistrel
