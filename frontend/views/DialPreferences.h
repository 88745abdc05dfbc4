// The setting editors' preferences in the current profile: how fast the gaze spins an option
// wheel, how long a wheel stays locked after it opens, whether selecting the middle row unlocks it
// at once, and whether the step arrows are shown. Values out of range are corrected and written
// back, so the profile shows what the editors use.
//
// Any thread, with a Settings object of that thread.
#pragma once

#include "Settings.h"

namespace ravix {

struct DialPreferences {
  double speed = 2.5;      // `Hub/settings_dial_speed`, 1 .. 10; the wheel's spin speed is 1/100
  double delayS = -1.0;    // `Hub/settings_dial_delay`, 0 .. 5 seconds, or -1: no delay
  bool noDelay = true;     // delayS is -1
  bool spinnable = false;  // `Hub/spinnable_dial`
  bool showArrows = true;  // `Hub/show_arrows`
};

// Reads the four keys from `settings`. A speed that is missing, not a number, above 10 or below 1
// becomes 2.5; a delay that is missing, not a number, above 5, or below 0 and not exactly -1
// becomes -1; each correction is written back, and so are missing `Hub/spinnable_dial` (false)
// and `Hub/show_arrows` (true).
DialPreferences readDialPreferences(Settings& settings);

}  // namespace ravix
