// The rows of the camera layer's device-type table.
#include "DeviceTypeTable.h"

namespace vistrel {
namespace {

// Builds one row field by field. detected keeps its default of false, so every row starts
// undetected. deviceProcesses defaults to false, so only a row that passes true marks a device
// that processes frames itself.
DeviceTypeRow Row(DeviceKind kind, bool windowCapable, const char* model, const char* description,
                  std::int32_t heightPix, std::int32_t widthPix, bool deviceProcesses = false) {
  DeviceTypeRow row;
  row.kind = kind;
  row.windowCapable = windowCapable;
  row.model = model;
  row.description = description;
  row.heightPix = heightPix;
  row.widthPix = widthPix;
  row.deviceProcesses = deviceProcesses;
  return row;
}

}  // namespace

// Rows must be listed in the order of the DeviceRow enum, because the position of each Row call is
// its index. For example, the third entry is kRowDragonflyVga (2). Inserting or reordering a row
// shifts every later index, and the static_assert on the count does not catch that.
DeviceTypeTable MakeDeviceTypeTable() {
  // A short alias for the FlyCapture kind shared by eleven of the rows below.
  constexpr DeviceKind fly = kDeviceFlyCapture;
  // clang-format off
  return DeviceTypeTable{
      Row(kDeviceNone, false, "VideoDevice_None", "VideoDevice_None", 0, 0),
      Row(fly, false, "Dragonfly", "Dragonfly - 640 X 480 (no strobe)", 480, 640),
      Row(fly, false, "Dragonfly", "Dragonfly - 640 X 480", 480, 640),
      Row(fly, false, "Dragonfly", "Dragonfly - 1024 X 768", 768, 1024),
      Row(fly, false, "Dragonfly2", "Dragonfly2 - 640 X 480", 480, 640),
      Row(fly, false, "Dragonfly2", "Dragonfly2 - 1024 X 768", 768, 1024),
      Row(fly, true, "Dragonfly2 DR2-13S2M", "Dragonfly2 - 1280 X 960", 960, 1280),
      Row(fly, true, "Chameleon CMLN-13S2M", "Chameleon - 1280 X 960", 960, 1280),
      Row(fly, true, "Grasshopper GRAS-14S5M", "Large Display - Grasshopper 1280 X 1024", 1024, 1280),
      Row(fly, true, "Grasshopper GRAS-50S5M", "Large Display - Grasshopper 2448 X 2048", 2048, 2448),
      Row(fly, true, "Flea2 FL2-20S4M", "Flea2 - 2MP", 1224, 1624),
      Row(fly, true, "Grasshopper FL2G-50S5M", "Large Display - Flea2 2448 X 2048", 2048, 2448),
      Row(kDeviceMightex, true, "BCE-B050-U", "Test Mightex - 5MP", 1944, 2592),
      Row(kDeviceSumix, true, "SMX-11MX", "Sumix - 5MP 2592 X 1944", 1944, 2592),
      Row(kDeviceLibrary, false, "", kSondrel2DescriptionPrefix, 0, 0, true),
      Row(kDeviceTestImage, false, "Test640x480", "Test 640 x 480", 480, 640),
      Row(kDeviceTestImage, false, "Test1024x768", "Test 1024 x 768", 768, 1024),
      Row(kDeviceTestImage, false, "Test1280x960", "Test 1280 x 960", 960, 1280),
  };
  // clang-format on
}

}  // namespace vistrel
