// The camera state the tracker saves with an image file now: the resolution from the current
// device row and the stored field of view (a binning camera's sensor over |binning|, 0 counting
// as 1), the frame window from the camera layer, the exposure from the live options and the
// frame's time. The full-size image window, the calibration dialogs and the Processing page
// save images with it (SaveImageFile).
#pragma once

#include "ImageFiles.h"
#include "VideoCapSettings.h"

namespace vistrel {

class CVideoCap;
struct LiveOptions;

// The state of the camera layer's current row; focusValue is the image processor's focus
// measure. User-interface thread with the frame thread parked, or the frame thread itself.
ImageFileCameraState CurrentImageFileCameraState(const CVideoCap& camera,
                                                 const VideoCapSettings& stored,
                                                 const LiveOptions& options, double focusValue);

}  // namespace vistrel
