// The toolbar buttons' settings from the current profile's settings file: the source the
// toolbars hand their buttons. GUI thread only.
#pragma once

#include "ButtonSettings.h"

namespace ravix {

class ProfileButtonSettings : public ButtonSettingsSource {
 public:
  // Reads `Toolbar/enable_dwell` (written back when missing), `Toolbar/hide_on_click`,
  // `enable_auto_click`, `Blink/enable_blink_click` and `enable_spacebar_click` with the table's
  // defaults; a failed write-back is reported.
  ButtonSettings read() const override;
};

// The one source the buttons outside the toolbars read (the settings window's close button, the
// tips panels', the live view's), so `Toolbar/enable_dwell` reaches them as it reaches the
// toolbars'.
const ProfileButtonSettings& profileButtonSettings();

}  // namespace ravix
