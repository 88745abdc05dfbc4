// The scroll-speed editor's rules: the ten speeds "1" ... "10", which one a stored speed factor
// shows, and the scroll timer interval each speed sets together with the factor. Pure rules;
// ScrollSpeedSettingsWidget reads and writes the two keys with them.
#pragma once

#include "SettingsWindowChoices.h"

namespace ravix {

// "1" ... "10": the option of a stored factor that is a whole number from 1 to 10; any other
// value (2.5, 12, not a number) starts on the default, the option of `defaultSpeed` (the table
// of defaults' speed) when it is one of them, else "6".
EditorChoice scrollSpeedChoice(double storedSpeed, double defaultSpeed);

// Scrolling/max_frequency for a speed: 15 ms up to speed 3, 1 ms from speed 7, and in between
// on a straight line, truncated (4 gives 11, 5 gives 8, 6 gives 4).
int scrollTimerIntervalMs(int speed);

}  // namespace ravix
