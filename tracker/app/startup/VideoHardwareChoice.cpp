// The stored choice of the video hardware configuration, made without the dialog.
#include "VideoHardwareChoice.h"

#include "VideoHardwareGeometry.h"

namespace vistrel {

// The row indexes the table directly, so it must be a valid row of it.
void StoreVideoHardwareChoice(const DeviceTypeTable& table, int row, double lensCm,
                              double distanceCm, VideoCapSettings& stored) {
  const DeviceTypeRow& chosen = table[row];
  // The inputs are those of a dialog with hardware chosen. The geometry depends only on the row's
  // kind and sensor pixels, the lens and the distance.
  VideoHardwareChoiceInputs in;
  in.hardwareChosen = true;
  in.kind = chosen.kind;
  in.widthPix = chosen.widthPix;
  in.heightPix = chosen.heightPix;
  in.lensCm = lensCm;
  in.distanceCm = distanceCm;
  const VideoHardwareGeometry geometry = ComputeVideoHardwareGeometry(in);
  stored.CurrentDevID = row;
  stored.Distance = distanceCm;
  stored.Lens = lensCm;
  // Marks the field of view as computed, overwriting any earlier manual override.
  stored.ManualOverride = 0;
  stored.FOVXMM = geometry.fovXMm;
  stored.FOVYMM = geometry.fovYMm;
  stored.CurrentDevName = chosen.description;
}

}  // namespace vistrel
