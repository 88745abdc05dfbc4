// What the settings sheet needs from the rest of the running tracker: the window stack, the main
// dialog's per-frame cursor and click operations, the options mutex and the option publish, the
// camera, and the steps of a restart. The main dialog
// implements it for the sheet it opens; tests implement it with recordings.
//
// Every member is called on the user-interface thread.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>

#include "FrameActions.h"
#include "LiveOptions.h"

namespace vistrel {

class Settings;

// The FrameActions are the per-frame operations of the main dialog that keep eye control working
// while the sheet covers it.
class SettingsSheetHost : public FrameActions {
 public:
  virtual ~SettingsSheetHost() = default;

  // Puts the sheet on top of the window stack with the camera image display's two switches as
  // they are now, then sets both switches to 1; from then on the frame thread hands its frames
  // to the sheet's OnTrackerUpdate. LeaveWindowStack pops the entry and restores the switches.
  virtual void EnterWindowStack(Settings& sheet) = 0;
  virtual void LeaveWindowStack() = 0;

  // Guards every copy of the live options block to or from the exchange library; the frame
  // thread's option pull writes the block under it.
  virtual std::timed_mutex& OptionsMutex() = 0;
  // Publishes the live options block to the exchange library; false when nothing was written.
  virtual bool PublishOptions() = 0;

  // True when the advanced camera page is the Sumix page: a Sumix camera (kind 7), or a device
  // of the outside device library (kind 6) that supports "DeviceBinning".
  virtual bool UseSumixCameraPage() = 0;

  // Restart steps. Parking the frame thread resets its run event and waits for its idle event
  // without a time-out.
  virtual void ParkFrameThread() = 0;
  // Stops the current camera device and makes the current device index 0, so that the next
  // start configures the camera again.
  virtual void ClearCamera() = 0;
  // Forgets the selected language (start-up file key "SelectedLanguagePath"), so that the next
  // start asks for one.
  virtual void ClearSelectedLanguage() = 0;
  // Writes the start-up file and the current user's settings from the live options block.
  virtual void SaveAllSettings() = 0;

  // The main dialog's current-user text after the current user changed.
  virtual void SetCurrentUserText(const std::string& text) = 0;
};

}  // namespace vistrel
