// The camera state saved with an image file.
#include "ImageFileState.h"

#include "CVideoCap.h"
#include "LiveOptions.h"
#include "Sondrel2Binding.h"

namespace vistrel {

// Sumix rows always count as binned; a device-library row counts as binned only when the bound
// device supports "DeviceBinning" (the call returning 0). Binned rows have their sensor divided by
// |binning|: a Sumix row over a 160 mm field of view gives 162 pix/cm at binning 0 or 1, and 81 at
// binning 2.
ImageFileCameraState CurrentImageFileCameraState(const CVideoCap& camera,
                                                 const VideoCapSettings& stored,
                                                 const LiveOptions& options, double focusValue) {
  const DeviceTypeRow& row = camera.currentRow();
  const bool binned =
      row.kind == kDeviceSumix ||
      (row.kind == kDeviceLibrary &&
       DeviceLib_IsSettingSupported(ProcessSondrel2().device(), "DeviceBinning") == 0);
  ImageFileCameraState state;
  state.resolution =
      ComputeImageResolution(row.widthPix, row.heightPix, binned, options.CustomParams_Binning,
                             stored.FOVXMM, stored.FOVYMM);
  // The frame window comes from the camera layer's live placement, not from the stored settings.
  state.placedLeftPix = camera.placedLeft();
  state.placedTopPix = camera.placedTop();
  state.grabWidthPix = camera.grabWidth();
  state.grabHeightPix = camera.grabHeight();
  state.focusValue = focusValue;
  state.exposureMs = options.CustomParams_ExposureMs;
  state.frameTimeMs = camera.frameTimeMs();
  return state;
}

}  // namespace vistrel
