// The main window around a power suspend: the frame thread parks and a real camera stops; after
// the resume the camera is tried again every resumeRetryMs from a timer, so the window stays
// usable (and the program can be closed) while the camera is missing.
#include "CEyeTrackerDlg.h"
#include "FrameThread.h"
#include "Log.h"

namespace vistrel {

bool CEyeTrackerDlg::RealCamera(std::int32_t kind) { return kind == 3 || kind == 6 || kind == 7; }

void CEyeTrackerDlg::OnPowerSuspend() {
  if (ending_) return;
  LogMessage("System Sleeping\\Suspending");
  resumeTimer_.stop();
  links_.frameThread->Park();
  if (RealCamera(links_.camera->DeviceKind())) links_.camera->Stop();
}

void CEyeTrackerDlg::OnPowerResume() {
  if (ending_) return;
  LogMessage("System Resuming");
  if (!RealCamera(links_.camera->DeviceKind())) {
    links_.frameThread->Resume();
    return;
  }
  links_.camera->Stop();
  resumeTimer_.start(links_.resumeRetryMs);
}

void CEyeTrackerDlg::TryCameraAfterResume() {
  if (ending_) return;
  if (RealCamera(links_.camera->DeviceKind())) {
    if (!links_.camera->Initialize() || !links_.camera->Connect()) {
      links_.camera->Stop();
      resumeTimer_.start(links_.resumeRetryMs);
      return;
    }
  }
  links_.frameThread->Resume();
}

}  // namespace vistrel
