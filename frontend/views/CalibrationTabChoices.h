// The option lists of the settings window's Calibration tab and how a stored value picks its
// option: calibration type, target time, calibration distance, scrolling amount, acceleration
// and dead-zone size (the scrolling speed is the scroll-speed editor's own). Pure rules;
// Hub::addCalibrationTabEditors reads the profile and builds the editors from them.
#pragma once

#include <QString>

#include "OptionChoice.h"

namespace ravix {

// "5 Point", "9 Point", "16 Point"; "16 Point" and "9 Point" by their exact text, anything else
// the first. Default "5 Point".
OptionChoice calibrationTypeChoice(const QString& stored);

// "0.2 s" ... "3.0 s" (29 options). The option of the stored seconds rounded to tenths (halves
// up); a value below 0.2 or above 3.0 (or not finite) counts as 1.3. Default 1.3 s.
OptionChoice targetTimeChoice(double storedS);

// "25 cm" ... "200 cm" in steps of 5 (36 options): the first option within 2.5 cm of the stored
// distance, the first one when none is; the default likewise from the eye tracker's distance.
OptionChoice calibrationDistanceChoice(double storedCm, double eyeTrackerDistanceCm);

// "Auto", "5", "10" ... "50": the last option equal to the stored text ("Auto" in any case) or
// to its number; "Auto" when none. Default "Auto".
OptionChoice scrollingAmountChoice(const QString& stored);

// "0.0", ".5", "1.0", "1.5", "2.0": the option of the stored number at one decimal, ".5" when
// none. Default ".5".
OptionChoice scrollingAccelerationChoice(double stored);

// "0.2", "0.4", "0.6", "0.8", "0.9", "1.0", "1.1": the option of the stored number at one
// decimal, "0.4" when none. Default "0.4".
OptionChoice deadZoneSizeChoice(double stored);

}  // namespace ravix
