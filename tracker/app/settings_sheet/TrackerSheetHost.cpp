// The settings sheet's host services that the tracker's process-wide objects provide.
#include "TrackerSheetHost.h"

#include "CVideoCap.h"
#include "FrameThreadEvents.h"
#include "OptionsMutex.h"
#include "PublishOptions.h"
#include "Sondrel2Binding.h"

namespace vistrel {

// A library device needs both the binding and a supported result: kind library, bound, 0 gives
// true; unbound gives false whatever binningSupport holds.
bool UseSumixCameraPageFor(DeviceKind kind, bool deviceLibraryBound, int binningSupport) {
  if (kind == kDeviceSumix) return true;
  return kind == kDeviceLibrary && deviceLibraryBound && binningSupport == 0;
}

std::timed_mutex& TrackerSheetHost::OptionsMutex() { return vistrel::OptionsMutex(); }

bool TrackerSheetHost::PublishOptions() { return vistrel::PublishOptions(liveOptions_); }

bool TrackerSheetHost::UseSumixCameraPage() {
  const DeviceKind kind = camera_.currentRow().kind;
  const bool bound = binding_.isBound();
  // The library is asked only for a bound library device; in every other case the result is
  // decided by the kind or the binding alone, so binningSupport is not consulted.
  const int binningSupport = kind == kDeviceLibrary && bound
                                 ? DeviceLib_IsSettingSupported(binding_.device(), "DeviceBinning")
                                 : kDeviceLibMissing;
  return UseSumixCameraPageFor(kind, bound, binningSupport);
}

void TrackerSheetHost::ParkFrameThread() {
  // The run event is reset before the wait, so the thread does not start another pass once it
  // reports idle; the wait has no time-out.
  events_.Reset(FrameThreadEvents::kRun);
  events_.Wait(FrameThreadEvents::kIdle);
}

void TrackerSheetHost::ClearCamera() {
  // The camera is stopped through its current index before the stored index becomes 0.
  camera_.StopCamera(camera_.currentIndex());
  startupValues_.videoCap.CurrentDevID = 0;
}

void TrackerSheetHost::ClearSelectedLanguage() { startupValues_.selectedLanguagePath.clear(); }

}  // namespace vistrel
