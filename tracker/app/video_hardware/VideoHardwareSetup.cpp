// The state the video hardware configuration dialog starts from.
#include "VideoHardwareSetup.h"

#include "CVideoCap.h"
#include "LiveOptions.h"
#include "Sondrel2Binding.h"

namespace vistrel {
namespace {

// Returns nullopt when the settings object cannot be created or the device export fails. A single
// value missing from the export reads as 0 without discarding the other value.
std::optional<DeviceOptics> ReadDeviceOptics(const Sondrel2Binding& binding) {
  const Sondrel2Entries& entries = binding.entries();
  int settings = 0;
  if (entries.SondrelSettings_Create(0, &settings) != 0) return std::nullopt;
  // Both names are added before the export, which fills only the settings listed in the object.
  entries.SondrelSettings_AddSetting(settings, "DeviceLensFocalLength", Sondrel_TYPE_FLOAT64);
  entries.SondrelSettings_AddSetting(settings, "DeviceDistance", Sondrel_TYPE_FLOAT64);
  if (entries.SondrelDevice_ExportSettings(binding.device(), settings) != 0) return std::nullopt;
  DeviceOptics optics;
  if (entries.SondrelSettings_GetValueDouble(settings, "DeviceLensFocalLength",
                                             &optics.lensFocalLengthCm) != 0) {
    // A failed read leaves this axis at 0, which the geometry treats as "no lens chosen".
    optics.lensFocalLengthCm = 0.0;
  }
  if (entries.SondrelSettings_GetValueDouble(settings, "DeviceDistance", &optics.distanceCm) != 0) {
    optics.distanceCm = 0.0;
  }
  return optics;
}

}  // namespace

VideoHardwareSetup CurrentVideoHardwareSetup(const CVideoCap& camera, const LiveOptions& options) {
  VideoHardwareSetup setup;
  setup.table = camera.table();
  setup.binning = options.CustomParams_Binning;
  Sondrel2Binding& binding = ProcessSondrel2();
  // When nothing is bound, deviceBinning stays false and deviceOptics stays empty.
  if (binding.isBound()) {
    // A result of 0 means the setting is supported, the same test ImageFileState uses for binning.
    setup.deviceBinning = DeviceLib_IsSettingSupported(binding.device(), "DeviceBinning") == 0;
    setup.deviceOptics = ReadDeviceOptics(binding);
  }
  return setup;
}

}  // namespace vistrel
