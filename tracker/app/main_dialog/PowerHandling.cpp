// The main dialog's side of a power suspend (see PowerHandling.h).
#include "PowerHandling.h"

#include "CameraControl.h"
#include "CameraLink.h"
#include "FrameThread.h"
#include "Log.h"

namespace vistrel {

PowerHandling::PowerHandling(FrameThread& frameThread, CameraControl& camera, int resumeRetryMs,
                             QObject* parent)
    : QObject(parent), frameThread_(frameThread), camera_(camera), resumeRetryMs_(resumeRetryMs) {
  // The retry timer is single-shot. Each failed attempt starts it again, so attempts are
  // resumeRetryMs apart and stop once one succeeds.
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, &PowerHandling::TryCameraAfterResume);
  connect(&watcher_, &SleepWatcher::suspending, this, &PowerHandling::OnSuspend);
  connect(&watcher_, &SleepWatcher::resumed, this, &PowerHandling::OnResume);
}

bool PowerHandling::RealCamera(std::int32_t deviceKind) {
  return deviceKind == kDeviceFlyCapture || deviceKind == kDeviceLibrary ||
         deviceKind == kDeviceSumix;
}

void PowerHandling::Stop() {
  stopped_ = true;
  retry_.stop();
}

void PowerHandling::OnSuspend() {
  if (stopped_) return;
  LogMessage("System Sleeping\\Suspending");
  // A retry still pending from an earlier resume is dropped, so no camera attempt follows the
  // park.
  retry_.stop();
  frameThread_.Park();
  if (RealCamera(camera_.DeviceKind())) camera_.Stop();
}

void PowerHandling::OnResume() {
  if (stopped_) return;
  LogMessage("System Resuming");
  // Only a real camera is reconnected; for any other kind the frame thread resumes at once. A real
  // camera is stopped again first, and its first attempt waits a full resumeRetryMs.
  if (!RealCamera(camera_.DeviceKind())) {
    frameThread_.Resume();
    return;
  }
  camera_.Stop();
  retry_.start(resumeRetryMs_);
}

void PowerHandling::TryCameraAfterResume() {
  if (stopped_) return;
  // The device kind is read again at each attempt. Connect runs only after a successful
  // Initialize. Either failure stops the camera and starts the timer again; only success resumes
  // the frame thread.
  if (RealCamera(camera_.DeviceKind())) {
    if (!camera_.Initialize() || !camera_.Connect()) {
      camera_.Stop();
      retry_.start(resumeRetryMs_);
      return;
    }
  }
  frameThread_.Resume();
}

}  // namespace vistrel
