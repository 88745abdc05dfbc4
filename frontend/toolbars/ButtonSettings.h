// The profile settings a toolbar button reads, and the source it reads them from. The program's
// source is the profile's settings file (ProfileButtonSettings); a button without a source uses
// the defaults below, which are the table of defaults' (SettingDefaults).
#pragma once

namespace ravix {

struct ButtonSettings {
  bool enableDwell = false;      // Toolbar/enable_dwell: a hover held long enough selects
  bool hideOnClick = true;       // Toolbar/hide_on_click: a selection hides the toolbar
  bool enableAutoClick = true;   // enable_auto_click: left click starts locked as the default click
  bool enableBlinkClick = true;  // Blink/enable_blink_click: blinks click (else dwell does)
  bool enableSpacebarClick = false;  // enable_spacebar_click: the spacebar acts as a left click
};

// Reads the current profile's button settings. Writes `Toolbar/enable_dwell` back with its
// default when the key is missing. GUI thread only.
class ButtonSettingsSource {
 public:
  virtual ~ButtonSettingsSource() = default;
  virtual ButtonSettings read() const = 0;
};

}  // namespace ravix
