// The calibration driver's measurement of a calibration in use: the simulated user looks at points
// between the targets of a calibration screen and the driver reads where the cursor rests.
#pragma once

#include <optional>
#include <string>

namespace vistrel::journeys {

// The mean distance between the cursor and the gaze at points between the targets, in degrees,
// as the driver (eyesim-calibration-driver --measure-between) measured it; nothing when it gave
// none or did not end within 120 s. `report` receives what the driver printed, or why nothing.
std::optional<double> measureBetweenTargets(std::string* report);

}  // namespace vistrel::journeys
