// The process-wide image processor and its start-up set-up.
#include "InitImageProcessor.h"

#include "CImageProc.h"
#include "CVideoCap.h"
#include "FatalExit.h"
#include "SondrelCalibrationLink.h"
#include "VideoCapCameraLink.h"

namespace vistrel {

CImageProc& ProcessImageProc() {
  static SystemProcessClock clock;
  static VideoCapCameraLink camera(ProcessVideoCap());
  static SondrelCalibrationLink calibration;
  static CImageProc processor(clock, camera, calibration);
  return processor;
}

void InitImageProcessor(CVideoCap& camera) {
  CImageProc& processor = ProcessImageProc();
  processor.SetFatalHandler([](const ImageProcError& error) {
    // The block-size error has the error dialog, the table errors a message box.
    FatalError({error.exitCode, error.text, error.caption, error.exitCode == 10});
  });
  const VideoCapSettings* stored = camera.storedChoice();
  processor.SetFieldOfView(stored->FOVXMM, stored->FOVYMM);
  const bool device = camera.currentRow().kind == kDeviceLibrary;
  processor.SetImageOrientation(device ? -1 : 0, device ? -1 : 0);
  processor.Init(camera.image().widthPix, camera.image().heightPix);
}

}  // namespace vistrel
