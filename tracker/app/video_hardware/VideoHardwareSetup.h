// What the video hardware configuration dialog offers and computes with: the camera layer's
// device table (its detected rows are offered), the live binning, and what the outside device
// library reports about its camera when it is bound.
#pragma once

#include <cstdint>
#include <optional>

#include "DeviceTypeTable.h"

namespace vistrel {

class CVideoCap;
struct LiveOptions;

// The device library's camera optics, in centimetres.
struct DeviceOptics {
  double lensFocalLengthCm = 0.0;
  double distanceCm = 0.0;
};

struct VideoHardwareSetup {
  DeviceTypeTable table;
  std::int32_t binning = 1;                  // CustomParams_Binning
  bool deviceBinning = false;                // the device library's device supports "DeviceBinning"
  std::optional<DeviceOptics> deviceOptics;  // when the device library reported them
};

// The process's current state: the camera layer's table, CustomParams_Binning of the live
// options, and, when the device library is bound, whether its device supports "DeviceBinning"
// and the "DeviceLensFocalLength" and "DeviceDistance" its device exports (0 where absent;
// none when the export fails). User-interface thread, frame thread parked or not started.
VideoHardwareSetup CurrentVideoHardwareSetup(const CVideoCap& camera, const LiveOptions& options);

}  // namespace vistrel
