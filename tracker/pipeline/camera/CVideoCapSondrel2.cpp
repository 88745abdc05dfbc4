// The camera layer's device-library camera (device kind 6): the device search, which keeps the
// library only when it offers a camera device and its pseudo device, and the device start.
#include <algorithm>
#include <cstring>
#include <string>

#include "CVideoCap.h"
#include "ClassicLocale.h"
#include "Log.h"
#include "Sondrel2Binding.h"

namespace vistrel {
namespace {

// Capacity of the id array and the most devices the enumeration may report.
constexpr int kMaxDevices = 10;
// Indicator modes given to indicators 0 and 1 when the device starts.
constexpr int kIndicatorLeftMode = 4;
constexpr int kIndicatorRightMode = 5;

// Whether a frame of the size fits the image buffers.
bool FitsImageBuffers(std::int32_t widthPix, std::int32_t heightPix) {
  // Non-positive sizes never fit. The product is taken in size_t so that it cannot overflow int:
  // 2592 x 1944 gives 5,038,848, which is compared with kMaxFrameBytes.
  if (widthPix <= 0 || heightPix <= 0) return false;
  return static_cast<std::size_t>(widthPix) * static_cast<std::size_t>(heightPix) <=
         CVideoCap::kMaxFrameBytes;
}

}  // namespace

// Returns 0 when a camera was found, 1 when the library is not bound, and 2 when no usable device
// was found, in which case the binding is released.
int CVideoCap::OpenSondrel2Device() {
  Sondrel2Binding& binding = ProcessSondrel2();
  if (!binding.isBound()) return 1;
  const Sondrel2Entries& entries = binding.entries();

  // The pseudo-device count is imported before the enumeration so that the library offers the
  // pseudo device. If creating the settings fails, the enumeration runs on the library's defaults.
  int settings = 0;
  if (DeviceLib_CreateSettings(&settings) == 0) {
    entries.SondrelSettings_SetValueInt(settings, "SystemPseudoDeviceCount", 1);
    entries.SondrelAPI_ImportSettings(settings);
  }

  int ids[kMaxDevices] = {};
  // count goes in as the array's capacity and comes back as the number found. Requiring more than
  // one device means both the camera and the pseudo device are present. The upper bound keeps
  // ids[count - 1] inside the array.
  int count = kMaxDevices;
  SondrelDeviceInfo info{};
  if (entries.SondrelDevice_Enumerate(&count, ids) == 0 && count > 1 && count <= kMaxDevices &&
      DeviceLib_GetInfo(ids[0], &info) == 0) {
    if (FitsImageBuffers(info.sensorWidthPix, info.sensorHeightPix)) {
      // Terminates the serial number so that the concatenation below stops inside the array even
      // when the library filled it completely.
      info.serialNumber[sizeof(info.serialNumber) - 1] = '\0';
      DeviceTypeRow& row = table_[kRowSondrel2];
      row.heightPix = info.sensorHeightPix;
      row.widthPix = info.sensorWidthPix;
      row.detected = true;
      row.description = std::string(kSondrel2DescriptionPrefix) + info.serialNumber;
      // The first enumerated id is the device that is started later; the last one is handed over
      // as the second device.
      binding.SetDevices(ids[0], ids[count - 1]);
      selectedRow_ = kRowSondrel2;
      image_.wantedOrientationX = -1;
      image_.wantedOrientationY = -1;
      return 0;
    }
    LogMessage(FormatClassic(
        "**** InitializeCamera: Sondrel2 frame of %d x %d pixels is larger than the image buffers",
        info.sensorWidthPix, info.sensorHeightPix));
  }
  // Every path that does not return 0 ends here, so a failed search leaves the binding unbound.
  binding.Unbind();
  return 2;
}

bool CVideoCap::StartSondrel2Device() {
  Sondrel2Binding& binding = ProcessSondrel2();
  const int device = binding.device();
  // Returns true only when the device started and its settings were imported.
  if (DeviceLib_Start(device) != 0) return false;
  const int settings = binding.SettingsContainer();
  DeviceLib_SetValueBool(settings, "DeviceFlipX", false);
  if (DeviceLib_ImportDeviceSettings(device, settings) == 0) {
    const Sondrel2Entries& entries = binding.entries();
    // The indicator entry point is optional and is only called when it resolved.
    if (entries.SondrelDevice_SetIndicator != nullptr) {
      entries.SondrelDevice_SetIndicator(device, 0, kIndicatorLeftMode);
      entries.SondrelDevice_SetIndicator(device, 1, kIndicatorRightMode);
    }
    return true;
  }
  // When the import fails, the started device is stopped (if the library offers Stop) before false
  // is returned.
  if (binding.entries().SondrelDevice_Stop != nullptr) binding.entries().SondrelDevice_Stop(device);
  return false;
}

}  // namespace vistrel
