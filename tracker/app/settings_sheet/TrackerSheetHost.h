// The services of the settings sheet's host that the tracker's process-wide objects provide: the
// options mutex and the option publish, the camera layer and the device-library binding (camera
// page choice, camera clearing), the frame thread's events
// (parking) and the start-up values (the selected language). The main dialog derives from it
// and adds what only it has: the window stack, the per-frame cursor and click operations, the
// save of all settings and the current-user text. User-interface thread only.
#pragma once

#include "CameraLink.h"
#include "SettingsSheetHost.h"
#include "StartupFile.h"

namespace vistrel {

class CVideoCap;
class FrameThreadEvents;
class Sondrel2Binding;

// True when the advanced camera page is the Sumix page: a Sumix camera, or a camera of the
// outside device library while the library is bound and reports "DeviceBinning" as supported
// (binningSupport is that query's result; 0 means supported).
bool UseSumixCameraPageFor(DeviceKind kind, bool deviceLibraryBound, int binningSupport);

class TrackerSheetHost : public SettingsSheetHost {
 public:
  TrackerSheetHost(LiveOptions& liveOptions, StartupValues& startupValues,
                   FrameThreadEvents& events, CVideoCap& camera, Sondrel2Binding& binding)
      : liveOptions_(liveOptions),
        startupValues_(startupValues),
        events_(events),
        camera_(camera),
        binding_(binding) {}

  std::timed_mutex& OptionsMutex() override;
  bool PublishOptions() override;
  bool UseSumixCameraPage() override;
  // Resets the run event and waits for the idle event without a time-out.
  void ParkFrameThread() override;
  // StopCamera on the current device, then the stored device index := 0.
  void ClearCamera() override;
  void ClearSelectedLanguage() override;

 private:
  LiveOptions& liveOptions_;
  StartupValues& startupValues_;
  FrameThreadEvents& events_;
  CVideoCap& camera_;
  Sondrel2Binding& binding_;
};

}  // namespace vistrel
