// The toolbar buttons' settings from the current profile's settings file: the source the
// toolbars hand their buttons. GUI thread only.
#pragma once

#include "ButtonSettings.h"

namespace ravix {

class ProfileButtonSettings : public ButtonSettingsSource {
 public:
  // Reads `Toolbar/enable_dwell` (written back when missing), `Toolbar/hide_on_click` and
  // `enable_auto_click` with the table's defaults; a failed write-back is reported.
  ButtonSettings read() const override;
};

}  // namespace ravix
