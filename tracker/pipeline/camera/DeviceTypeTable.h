// The camera models the tracker supports: the camera layer's device-type table of 18 rows. A
// row's description is what the user sees and what the start-up file stores as the chosen
// device, so the descriptions are distinct and never change.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// DeviceKind, shared with the image processor: 0 none, 1 test image, 3 FlyCapture camera,
// 5 Mightex camera, 6 the outside device library (which grabs and processes itself), 7 Sumix.
#include "CameraLink.h"
#include "VideoCapSettings.h"

namespace vistrel {

struct DeviceTypeRow {
  DeviceKind kind = kDeviceNone;
  bool windowCapable = false;  // can grab a smaller frame window and report where it lies
  std::string model;           // matched as a substring of the camera's device name
  std::string description;     // shown to the user; stored in the start-up file (< 128 bytes)
  bool detected = false;       // set when initialisation found this camera
  std::int32_t heightPix = 0;
  std::int32_t widthPix = 0;
  bool deviceProcesses = false;  // the device finds pupils and glints itself
};

inline constexpr int kDeviceTypeCount = 18;
static_assert(kDeviceTypeCount == kDeviceRowCount, "the stored device row indexes this table");
using DeviceTypeTable = std::array<DeviceTypeRow, kDeviceTypeCount>;

// Rows the camera layer refers to by number.
enum DeviceRow : int {
  kRowNone = 0,
  kRowDragonflyVgaPlain = 1,  // never chosen by the camera search; no strobe output
  kRowDragonflyVga = 2,
  kRowDragonflyXga = 3,
  kRowDragonfly2Vga = 4,
  kRowDragonfly2Xga = 5,
  kRowDragonfly2Sxga = 6,
  kRowChameleon = 7,
  kRowGrasshopper14 = 8,
  kRowGrasshopper50 = 9,
  kRowFlea2 = 10,
  kRowFlea2Large = 11,
  kRowMightex = 12,
  kRowSumix = 13,
  kRowSondrel2 = 14,
  kRowTest640 = 15,
  kRowTest1024 = 16,
  kRowTest1280 = 17,
};

// The table as the program starts with it: nothing detected, the Sondrel2 row without a size
// and with the bare description prefix.
DeviceTypeTable MakeDeviceTypeTable();

// The description prefix of the Sondrel2 row; initialisation appends the serial number.
inline constexpr const char* kSondrel2DescriptionPrefix = "Sondrel2-";

}  // namespace vistrel
