// The camera choice stored without the video hardware configuration dialog: the device row with
// a lens and working distance, and the field of view that follows from them, as "Done" of the
// dialog stores it. The tool that prepares a data folder and the program's tests use it.
#pragma once

#include "DeviceTypeTable.h"
#include "VideoCapSettings.h"

namespace vistrel {

inline constexpr double kDefaultLensCm = 1.6;       // "16 mm"
inline constexpr double kDefaultDistanceCm = 55.0;  // "50-60 cm"

// Stores the row with the lens and distance (centimetres, both above 0) and the field of view
// in millimetres computed from them (ComputeVideoHardwareGeometry), manual override off.
void StoreVideoHardwareChoice(const DeviceTypeTable& table, int row, double lensCm,
                              double distanceCm, VideoCapSettings& stored);

}  // namespace vistrel
