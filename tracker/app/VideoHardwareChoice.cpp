// The stored choice of the video hardware configuration, and its ready-made stand-in.
#include "app/VideoHardwareChoice.h"

namespace vistrel {
namespace {

constexpr double kPixelPitchCm = 0.000375;      // FlyCapture sensors and every other kind
constexpr double kSmallPixelPitchCm = 0.00022;  // the Sumix sensor and the device library's

}  // namespace

void StoreVideoHardwareChoice(const DeviceTypeTable& table, int row, double lensCm,
                              double distanceCm, VideoCapSettings& stored) {
  const DeviceTypeRow& chosen = table[row];
  const double pitchCm = chosen.kind == kDeviceSumix || chosen.kind == kDeviceLibrary
                             ? kSmallPixelPitchCm
                             : kPixelPitchCm;
  stored.CurrentDevID = row;
  stored.Distance = distanceCm;
  stored.Lens = lensCm;
  stored.ManualOverride = 0;
  stored.FOVXMM = chosen.widthPix * distanceCm * pitchCm * 10.0 / lensCm;
  stored.FOVYMM = chosen.heightPix * distanceCm * pitchCm * 10.0 / lensCm;
  stored.CurrentDevName = chosen.description;
}

int ChooseVideoHardwareStandIn(const DeviceTypeTable& table, VideoCapSettings& stored) {
  int chosen = -1;
  for (int row = 0; row < kDeviceTypeCount; ++row) {
    if (!table[row].detected) continue;
    if (chosen >= 0) return 2;
    chosen = row;
  }
  if (chosen < 0 || table[chosen].kind == kDeviceTestImage || table[chosen].kind == kDeviceNone) {
    return 2;
  }
  StoreVideoHardwareChoice(table, chosen, kDefaultLensCm, kDefaultDistanceCm, stored);
  return 0;
}

}  // namespace vistrel
