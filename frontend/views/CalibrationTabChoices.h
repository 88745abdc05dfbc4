// The option lists of the settings window's Calibration tab and how a stored value picks its
// option: calibration type, target time, calibration distance, scrolling amount, acceleration
// and dead-zone size (the scrolling speed is the scroll-speed editor's own, ScrollSpeedChoice).
// Pure rules; Hub::addCalibrationTabEditors reads the profile and builds the editors from them.
//
// As in the other tabs (SettingsWindowChoices): every index lies inside its list, a stored value
// that matches no option starts the editor on its default option, and the default option is the
// one of the default value the caller passes (the table of defaults' value) when the list holds
// it, else the fixed one named below. Numbers are compared as numbers.
#pragma once

#include <QString>

#include "SettingsWindowChoices.h"

namespace ravix {

// "5 Point", "9 Point", "16 Point", matched by exact text; fixed default "5 Point".
EditorChoice calibrationTypeChoice(const QString& stored, const QString& defaultValue);

// "0.2 s" ... "3.0 s" (29 options): the option of the stored seconds rounded to tenths (halves
// up); a value below 0.2 or above 3.0 (or not finite) counts as the default. Fixed default
// 1.3 s.
EditorChoice targetTimeChoice(double storedS, double defaultS);

// "25 cm" ... "200 cm" in steps of 5 (36 options): the first option within 2.5 cm of the stored
// distance; the default is the option within 2.5 cm of the eye tracker's distance, else the
// first.
EditorChoice calibrationDistanceChoice(double storedCm, double eyeTrackerDistanceCm);

// "Auto", "5", "10" ... "50": the last option equal to the stored text ("Auto" in any case) or
// to its number. Fixed default "Auto".
EditorChoice scrollingAmountChoice(const QString& stored, const QString& defaultValue);

// "0.0", ".5", "1.0", "1.5", "2.0", by number at one decimal. Fixed default ".5".
EditorChoice scrollingAccelerationChoice(double stored, double defaultValue);

// "0.2", "0.4", "0.6", "0.8", "0.9", "1.0", "1.1", with the default and the stored value put
// among them when they are not (at two decimals, as the overlay uses them), by number at two
// decimals. Fixed default "0.4".
EditorChoice deadZoneSizeChoice(double stored, double defaultValue);

}  // namespace ravix
