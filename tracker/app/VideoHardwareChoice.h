// The camera choice that the video hardware configuration dialog stores: the device row, the
// lens and working distance, and the field of view that follows from them (the row's pixels x
// distance x the sensor's pixel pitch / focal length). Until the dialog exists, start-up uses a
// stand-in that makes the choice the dialog offers ready-made: when exactly one camera was
// detected, that camera with the "16 mm" lens at "50-60 cm"; with no or several detected
// cameras (or only a test image, which needs a manual field of view) it cancels.
#pragma once

#include "pipeline/DeviceTypeTable.h"
#include "pipeline/VideoCapSettings.h"

namespace vistrel {

inline constexpr double kDefaultLensCm = 1.6;       // "16 mm"
inline constexpr double kDefaultDistanceCm = 55.0;  // "50-60 cm"

// Stores the row with the lens and distance (centimetres, both above 0) and the field of view
// in millimetres computed from them, as "Done" of the dialog does.
void StoreVideoHardwareChoice(const DeviceTypeTable& table, int row, double lensCm,
                              double distanceCm, VideoCapSettings& stored);

// The stand-in for the dialog: 0 when the choice was stored, 2 when cancelled (nothing stored).
int ChooseVideoHardwareStandIn(const DeviceTypeTable& table, VideoCapSettings& stored);

}  // namespace vistrel
